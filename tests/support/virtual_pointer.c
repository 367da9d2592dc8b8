/* A pointer for display tests on a wlroots compositor without input devices (sway's headless
 * backend): a virtual pointer (the compositor's zwlr_virtual_pointer_manager_v1) that stays on
 * the seat while this program runs, so that clients see a pointer, and moves and clicks on
 * commands read from standard input, one a line:
 *   move X Y        the pointer to X, Y of the layout (whose size the arguments give)
 *   press B         button B down (1 left, 2 middle, 3 right)
 *   release B       button B up
 * Each command is answered with "ok" once the compositor has handled it.
 * Usage: brelo-test-pointer WIDTH HEIGHT (with WAYLAND_DISPLAY set) */
#include <wayland-client.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The two interfaces, as far as this program uses them: the manager's first request and the
 * pointer's requests, in the protocol's order (version 1). */
static const struct wl_interface pointer_interface;

static const struct wl_interface* create_types[] = {&wl_seat_interface, &pointer_interface};
static const struct wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", create_types},
    {"destroy", "", NULL},
};
static const struct wl_interface manager_interface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0, NULL};

static const struct wl_interface* no_types[] = {NULL, NULL, NULL, NULL, NULL};
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", no_types},
    {"motion_absolute", "uuuuu", no_types},
    {"button", "uuu", no_types},
    {"axis", "uuf", no_types},
    {"frame", "", no_types},
    {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types},
    {"axis_discrete", "uufi", no_types},
    {"destroy", "", no_types},
};
static const struct wl_interface pointer_interface = {
    "zwlr_virtual_pointer_v1", 1, 9, pointer_requests, 0, NULL};

enum { request_motion_absolute = 1, request_button = 2, request_frame = 4, request_destroy = 8 };

static struct wl_seat* seat;
static struct wl_proxy* manager;

static void global(void* data, struct wl_registry* registry, uint32_t name,
                   const char* interface, uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, "wl_seat") == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, manager_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &manager_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

/* Linux input codes of the left, middle and right buttons. */
static uint32_t button_code(int button) {
    switch (button) {
    case 2:
        return 0x112;
    case 3:
        return 0x111;
    default:
        return 0x110;
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const uint32_t width = (uint32_t)atoi(argv[1]), height = (uint32_t)atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "the compositor offers no virtual pointer\n");
        return 1;
    }
    struct wl_proxy* pointer =
        wl_proxy_marshal_constructor(manager, 0, &pointer_interface, seat, NULL);
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);

    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        int x = 0, y = 0, button = 0;
        if (sscanf(line, "move %d %d", &x, &y) == 2) {
            wl_proxy_marshal(pointer, request_motion_absolute, now_ms(), (uint32_t)x, (uint32_t)y,
                             width, height);
        } else if (sscanf(line, "press %d", &button) == 1) {
            wl_proxy_marshal(pointer, request_button, now_ms(), button_code(button), 1u);
        } else if (sscanf(line, "release %d", &button) == 1) {
            wl_proxy_marshal(pointer, request_button, now_ms(), button_code(button), 0u);
        } else {
            printf("unknown\n");
            fflush(stdout);
            continue;
        }
        wl_proxy_marshal(pointer, request_frame);
        if (wl_display_roundtrip(display) < 0)
            return 1;
        printf("ok\n");
        fflush(stdout);
    }
    wl_proxy_marshal(pointer, request_destroy);
    wl_proxy_destroy(pointer);
    wl_display_flush(display);
    wl_display_disconnect(display);
    return 0;
}
