# What `cmake --install` puts where. The program itself is installed by window/.
include(GNUInstallDirs)

if(WIN32)
    # windeployqt copies the Qt libraries that the program needs into bin/, their plugins
    # and translations beside it, and a qt.conf that points there, so that the installed
    # folder runs on a machine without Qt.
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
        qt_generate_deploy_app_script(TARGET velmora-sms
            OUTPUT_SCRIPT velmora_deploy_script
            NO_UNSUPPORTED_PLATFORM_ERROR)
    else()
        qt_generate_deploy_app_script(TARGET velmora-sms
            FILENAME_VARIABLE velmora_deploy_script
            NO_UNSUPPORTED_PLATFORM_ERROR)
    endif()
    install(SCRIPT "${velmora_deploy_script}")
elseif(UNIX AND NOT APPLE)
    # The desktop entry, the metainfo and the icons are laid out in the build tree as
    # they are installed, so that the tests can check them before any install.
    set(VELMORA_SHARE_DIR "${PROJECT_BINARY_DIR}/share")
    set(VELMORA_DESKTOP_FILE "${VELMORA_SHARE_DIR}/applications/${VELMORA_APP_ID}.desktop")
    set(VELMORA_METAINFO_FILE "${VELMORA_SHARE_DIR}/metainfo/${VELMORA_APP_ID}.metainfo.xml")
    set(VELMORA_ICON_THEME_DIR "${VELMORA_SHARE_DIR}/icons/hicolor")
    set(VELMORA_ICON_SIZES 16 32 48 64 128 256)

    configure_file(resources/velmora-sms.desktop.in "${VELMORA_DESKTOP_FILE}" @ONLY)
    configure_file(resources/velmora-sms.metainfo.xml.in "${VELMORA_METAINFO_FILE}" @ONLY)
    install(FILES "${VELMORA_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
    install(FILES "${VELMORA_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
    # Where Debian looks for a package's licence; harmless in any other prefix.
    install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/velmora-sms" RENAME copyright)

    add_subdirectory(resources/tools "${PROJECT_BINARY_DIR}/icon-tools")
    get_target_property(velmora_icon resources VELMORA_ICON_FILE)
    set(velmora_icon_files "")
    foreach(size IN LISTS VELMORA_ICON_SIZES)
        set(icon "${VELMORA_ICON_THEME_DIR}/${size}x${size}/apps/${VELMORA_APP_ID}.png")
        list(APPEND velmora_icon_files "${icon}")
        install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
    endforeach()
    add_custom_command(
        OUTPUT ${velmora_icon_files}
        COMMAND velmora-icon-sizes "${velmora_icon}" "${VELMORA_ICON_THEME_DIR}" "${VELMORA_APP_ID}"
        DEPENDS velmora-icon-sizes "${velmora_icon}"
        COMMENT "Writing the hicolor icons from ${velmora_icon}"
        VERBATIM)
    add_custom_target(velmora-icons ALL DEPENDS ${velmora_icon_files})
endif()
