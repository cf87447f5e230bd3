/* A session manager for one client, as a desktop's is at logout: it starts PROGRAM with
 * SESSION_MANAGER set to itself, waits for it to register, then asks it to save before a
 * shutdown once for each STYLE given (any: it may ask the user; errors: only about errors;
 * none: it may not ask), granting every interaction it requests. A shutdown the client
 * does not cancel ends it with Die; a cancelled one gets ShutdownCancelled, and after the
 * last STYLE the client must still be running. What happens is written to stdout, one
 * event a line, for the caller to compare:
 *
 *   registered | save-yourself STYLE | interact-request | interact-done cancel|go-on |
 *   save-yourself-done success|failure | die | shutdown-cancelled | still-running |
 *   exited STATUS | signalled SIGNAL | timeout
 *
 * With XSMP_MANAGER_START_AFTER naming a file, the first save waits until that file exists,
 * so that the caller can put the client in a state of its choosing before the logout.
 *
 * usage: xsmp-manager STYLE... -- PROGRAM [ARG...]
 */

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MaxStyles = 8, MaxListeners = 8, TimeoutSeconds = 30 };

static int styles[MaxStyles];
static int styleCount;
static int round_;
static SmsConn client;
static IceConn clientIce;
static int cancelled;
static pid_t child;
static int done;
static const char *startAfter;
static int registered;
/* When the client is to be checked as still running, in CLOCK_MONOTONIC seconds. */
static double checkAt;

static void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    fflush(stdout);
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static const char *styleName(int style)
{
    return style == SmInteractStyleAny ? "any" : style == SmInteractStyleErrors ? "errors" : "none";
}

static void askToSave(void)
{
    cancelled = 0;
    say("save-yourself %s", styleName(styles[round_]));
    SmsSaveYourself(client, SmSaveBoth, True, styles[round_], False);
}

static Status registerClient(SmsConn conn, SmPointer data, char *previousId)
{
    (void)data;
    (void)previousId;
    char *id = SmsGenerateClientID(conn);
    static char fallback[] = "1velmora-test-client";
    SmsRegisterClientReply(conn, id ? id : fallback);
    free(id);
    say("registered");
    registered = 1;
    if (!startAfter)
        askToSave();
    return 1;
}

static void interactRequest(SmsConn conn, SmPointer data, int dialogType)
{
    (void)data;
    (void)dialogType;
    say("interact-request");
    SmsInteract(conn);
}

static void interactDone(SmsConn conn, SmPointer data, Bool cancelShutdown)
{
    (void)conn;
    (void)data;
    cancelled = cancelShutdown;
    say("interact-done %s", cancelShutdown ? "cancel" : "go-on");
}

static void saveYourselfRequest(SmsConn conn, SmPointer data, int saveType, Bool shutdown, int interactStyle, Bool fast,
                                Bool global)
{
    (void)conn, (void)data, (void)saveType, (void)shutdown, (void)interactStyle, (void)fast, (void)global;
}

static void saveYourselfPhase2Request(SmsConn conn, SmPointer data)
{
    (void)data;
    SmsSaveYourselfPhase2(conn);
}

static void saveYourselfDone(SmsConn conn, SmPointer data, Bool success)
{
    (void)data;
    say("save-yourself-done %s", success ? "success" : "failure");
    if (!cancelled) {
        say("die");
        SmsDie(conn);
        return;
    }
    say("shutdown-cancelled");
    SmsShutdownCancelled(conn);
    if (++round_ < styleCount)
        askToSave();
    else
        checkAt = now() + 1.0;
}

static void closeConnection(SmsConn conn, SmPointer data, int count, char **reasons)
{
    (void)data;
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client = NULL;
    clientIce = NULL;
}

static void setProperties(SmsConn conn, SmPointer data, int count, SmProp **props)
{
    (void)conn;
    (void)data;
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    free(props);
}

static void deleteProperties(SmsConn conn, SmPointer data, int count, char **names)
{
    (void)conn;
    (void)data;
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

static void getProperties(SmsConn conn, SmPointer data)
{
    (void)data;
    SmsReturnProperties(conn, 0, NULL);
}

static Status newClient(SmsConn conn, SmPointer data, unsigned long *mask, SmsCallbacks *callbacks,
                        char **failureReason)
{
    (void)data;
    (void)failureReason;
    client = conn;
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
        SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
        SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

/* Anyone on this machine may connect: the test's X server is private as well. */
static Bool anyHost(char *hostName)
{
    (void)hostName;
    return True;
}

/* The default handler ends the process; a client that goes is an event here. */
static void ioError(IceConn ice)
{
    (void)ice;
}

static int parseStyle(const char *name)
{
    if (strcmp(name, "any") == 0)
        return SmInteractStyleAny;
    if (strcmp(name, "errors") == 0)
        return SmInteractStyleErrors;
    if (strcmp(name, "none") == 0)
        return SmInteractStyleNone;
    return -1;
}

static int childEnded(void)
{
    int status;
    if (waitpid(child, &status, WNOHANG) != child)
        return 0;
    if (WIFEXITED(status))
        say("exited %d", WEXITSTATUS(status));
    else
        say("signalled %d", WTERMSIG(status));
    return 1;
}

int main(int argc, char **argv)
{
    int first = 1;
    while (first < argc && strcmp(argv[first], "--") != 0) {
        if (styleCount == MaxStyles || (styles[styleCount++] = parseStyle(argv[first])) < 0) {
            fprintf(stderr, "xsmp-manager: bad style %s\n", argv[first]);
            return 2;
        }
        ++first;
    }
    if (styleCount == 0 || first + 1 >= argc) {
        fprintf(stderr, "usage: xsmp-manager STYLE... -- PROGRAM [ARG...]\n");
        return 2;
    }

    startAfter = getenv("XSMP_MANAGER_START_AFTER");
    char error[256] = "";
    IceSetIOErrorHandler(ioError);
    if (!SmsInitialize("velmora-test", "1", newClient, NULL, anyHost, sizeof error, error)) {
        fprintf(stderr, "xsmp-manager: %s\n", error);
        return 2;
    }
    int listenerCount = 0;
    IceListenObj *listeners = NULL;
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error) || listenerCount > MaxListeners) {
        fprintf(stderr, "xsmp-manager: cannot listen: %s\n", error);
        return 2;
    }
    for (int i = 0; i < listenerCount; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    char *address = IceComposeNetworkIdList(listenerCount, listeners);
    setenv("SESSION_MANAGER", address, 1);
    free(address);

    child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        for (int i = 0; i < listenerCount; ++i)
            close(IceGetListenConnectionNumber(listeners[i]));
        execvp(argv[first + 1], argv + first + 1);
        _exit(127);
    }

    const double deadline = now() + TimeoutSeconds;
    while (!done) {
        struct pollfd fds[MaxListeners + 1];
        int count = 0;
        for (int i = 0; i < listenerCount; ++i)
            fds[count++] = (struct pollfd){IceGetListenConnectionNumber(listeners[i]), POLLIN, 0};
        if (clientIce)
            fds[count++] = (struct pollfd){IceConnectionNumber(clientIce), POLLIN, 0};
        if (poll(fds, (nfds_t)count, 50) < 0 && errno != EINTR)
            break;
        if (startAfter && registered && access(startAfter, F_OK) == 0) {
            startAfter = NULL;
            askToSave();
        }

        for (int i = 0; i < listenerCount; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            IceAcceptStatus accepted;
            IceConn ice = IceAcceptConnection(listeners[i], &accepted);
            if (!ice)
                continue;
            /* The connection setup runs on the messages that follow. */
            IceConnectStatus status;
            while ((status = IceConnectionStatus(ice)) == IceConnectPending) {
                if (IceProcessMessages(ice, NULL, NULL) == IceProcessMessagesIOError)
                    break;
            }
            if (status == IceConnectAccepted)
                clientIce = ice;
            else
                IceCloseConnection(ice);
        }
        if (clientIce && count > listenerCount && (fds[listenerCount].revents & (POLLIN | POLLHUP))) {
            IceConn ice = clientIce;
            if (IceProcessMessages(ice, NULL, NULL) != IceProcessMessagesSuccess && clientIce == ice) {
                if (client)
                    SmsCleanUp(client);
                client = NULL;
                clientIce = NULL;
                IceSetShutdownNegotiation(ice, False);
                IceCloseConnection(ice);
            }
        }

        if (childEnded()) {
            done = 1;
        } else if (checkAt > 0 && now() >= checkAt) {
            say("still-running");
            kill(child, SIGTERM);
            waitpid(child, NULL, 0);
            done = 1;
        } else if (now() >= deadline) {
            say("timeout");
            kill(child, SIGKILL);
            waitpid(child, NULL, 0);
            done = 1;
        }
    }
    if (clientIce) {
        if (client)
            SmsCleanUp(client);
        IceSetShutdownNegotiation(clientIce, False);
        IceCloseConnection(clientIce);
    }
    IceFreeListenObjs(listenerCount, listeners);
    return 0;
}
