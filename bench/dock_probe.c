/* Milliseconds from starting a program to its tray icon being docked: the moment the tray
 * takes the icon's window in (the window leaves the root window for the tray's). Prints the
 * figure, then ends the program with SIGTERM. On the display of $DISPLAY, where a tray runs.
 *
 *     dock_probe program [arguments...]
 */
#define _GNU_SOURCE
#include <xcb/xcb.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { TIMEOUT_MS = 20000 };

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/* Sends SIGTERM, then looks every 10 ms, up to 500 times (about 5 s), for the child to be gone. A
   child that outlasts this gets SIGKILL, which it cannot catch; the blocking waitpid then reaps
   it. */
static void end_child(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

int main(int argc, char* argv[]) {
    if (argc < 2) {
        fputs("usage: dock_probe program [arguments...]\n", stderr);
        return 2;
    }
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(c)) {
        fputs("dock_probe: cannot open the display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    /* Asked for before the fork: the server reports a reparenting only to clients that have
       already selected it, so a later request could miss a fast program's icon. */
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        fputs("dock_probe: cannot watch the root window\n", stderr);
        return 2;
    }

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        /* fork copied the X socket, and the program must not inherit this connection through exec. */
        close(xcb_get_file_descriptor(c));
        execvp(argv[1], argv + 1);
        /* Reached only when execvp fails; the parent then notices the ended child through its own
           waitpid. */
        _exit(127);
    }

    struct pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        xcb_generic_event_t* event;
        /* Empties xcb's own queue before sleeping, as events already read from the socket would
           not wake poll. */
        while ((event = xcb_poll_for_event(c)) != NULL) {
            /* The top bit marks an event that a client sent with SendEvent; the type is in the
               rest. */
            const int type = event->response_type & ~0x80;
            if (type == XCB_REPARENT_NOTIFY) {
                const xcb_reparent_notify_event_t* r = (const xcb_reparent_notify_event_t*)event;
                if (r->event == root && r->parent != root) {
                    printf("%.1f\n", now_ms() - start);
                    fflush(stdout);
                    free(event);
                    end_child(pid);
                    return 0;
                }
            }
            free(event);
        }
        if (xcb_connection_has_error(c) || waitpid(pid, NULL, WNOHANG) == pid) {
            fputs("dock_probe: the program ended before its icon docked\n", stderr);
            return 1;
        }
        const double left = TIMEOUT_MS - (now_ms() - start);
        if (left <= 0) {
            fputs("dock_probe: no icon docked in time\n", stderr);
            end_child(pid);
            return 1;
        }
        /* The child's exit does not wake poll, so the wait is capped at about 50 ms to let the
           loop check again. Near the deadline, 12.3 ms left gives 13, and 0.4 gives 1 rather than
           a busy 0. */
        if (poll(&fd, 1, left < 50 ? (int)left + 1 : 50) < 0 && errno != EINTR)
            return 2;
    }
}
