# The Debian package: filled in with the desktop integration.
