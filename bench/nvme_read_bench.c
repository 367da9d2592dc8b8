/* SMART log reads per second on one NVMe disk: in-process against one subprocess per read.
 *
 *   nvme_read_bench [-s seconds] [-H helper] DISK        (DISK: a namespace such as nvme0n1)
 *
 * Routes measured, each for the given time (default 3 s), those that cannot run are skipped:
 *   brelo_read_nvme       the reader as the application calls it (sysfs lookup + log read,
 *                         directly when privileged, else through the helper)
 *   ioctl only            the Get Log Page ioctl on a node opened once (privileged only)
 *   helper per read       brelo-nvme-helper spawned for every read
 *   nvme smart-log        nvme-cli, when installed
 *   smartctl -A           smartmontools, when installed
 * Plain C on libc only, so it runs in a minimal guest next to the helper. */
#include "brelo_nvme.h"
#include "brelo_nvme_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double seconds_now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

typedef int (*read_fn)(void* ctx); /* 0 when the read succeeded */

static void run(const char* name, read_fn fn, void* ctx, double seconds) {
    if (fn(ctx) != 0) { /* warm-up, and a route that does not work is not timed */
        printf("%-22s skipped (the first read failed)\n", name);
        return;
    }
    long reads = 0, failures = 0;
    double start = seconds_now(), elapsed = 0;
    do {
        if (fn(ctx) != 0)
            failures++;
        reads++;
        elapsed = seconds_now() - start;
    } while (elapsed < seconds);
    printf("%-22s %10.1f reads/s  %9.3f ms/read  (%ld reads, %ld failed)\n", name,
           (double)reads / elapsed, elapsed * 1000.0 / (double)reads, reads, failures);
}

struct ctx {
    const char* disk;
    char ctrl[32];
    char node[64];
    const char* helper;
    int fd;
    char* const* argv;
};

static int read_reader(void* p) {
    struct ctx* c = p;
    NVMeHealth h;
    return brelo_read_nvme(c->disk, &h);
}

static int read_ioctl(void* p) {
    struct ctx* c = p;
    uint8_t page[BRELO_NVME_LOG_SIZE];
    return brelo_nvme_get_smart_log(c->fd, page);
}

static int read_helper(void* p) {
    struct ctx* c = p;
    uint8_t page[BRELO_NVME_LOG_SIZE];
    return brelo_nvme_read_via_helper(c->helper, c->ctrl, page, BRELO_NVME_HELPER_TIMEOUT_MS, NULL);
}

static int read_command(void* p) {
    struct ctx* c = p;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, c->argv[0], &fa, NULL, c->argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return -1;
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    /* smartctl sets informational bits in its exit status; bits 0-2 mean it failed */
    if (!WIFEXITED(status))
        return -1;
    return strcmp(c->argv[0], "smartctl") == 0 ? (WEXITSTATUS(status) & 7) : WEXITSTATUS(status);
}

static int on_path(const char* prog) {
    const char* path = getenv("PATH");
    if (!path)
        path = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    char dir[4096];
    while (*path) {
        size_t n = strcspn(path, ":");
        if (n > 0 && n < sizeof dir - 64) {
            snprintf(dir, sizeof dir, "%.*s/%s", (int)n, path, prog);
            if (access(dir, X_OK) == 0)
                return 1;
        }
        path += n;
        if (*path == ':')
            path++;
    }
    return 0;
}

/* The helper beside this program when there is one (as in a guest), else the build tree's. */
static const char* default_helper(char* buf, size_t len) {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        char* slash = strrchr(exe, '/');
        if (slash) {
            *slash = 0;
            snprintf(buf, len, "%s/%s", exe, BRELO_NVME_HELPER_NAME);
            if (access(buf, X_OK) == 0)
                return buf;
        }
    }
    return BRELO_BENCH_HELPER;
}

int main(int argc, char** argv) {
    double seconds = 3;
    char found[4200];
    const char* helper = default_helper(found, sizeof found);
    int opt;
    while ((opt = getopt(argc, argv, "s:H:")) != -1) {
        if (opt == 's')
            seconds = atof(optarg);
        else if (opt == 'H')
            helper = optarg;
        else
            return 2;
    }
    if (optind != argc - 1 || seconds <= 0) {
        fprintf(stderr, "usage: %s [-s seconds] [-H helper] nvme0n1\n", argv[0]);
        return 2;
    }
    struct ctx c = {.disk = argv[optind], .helper = helper, .fd = -1};
    if (brelo_nvme_find_controller_at("/sys", c.disk, c.ctrl, sizeof c.ctrl, NULL) != 0) {
        fprintf(stderr, "%s: not an NVMe namespace with a controller\n", c.disk);
        return 1;
    }
    snprintf(c.node, sizeof c.node, "/dev/%s", c.ctrl);
    printf("disk %s, controller %s, uid %d, %.1f s per route\n", c.disk, c.node, (int)getuid(),
           seconds);

    run("brelo_read_nvme", read_reader, &c, seconds);

    c.fd = open(c.node, O_RDONLY | O_CLOEXEC);
    if (c.fd >= 0) {
        run("ioctl only", read_ioctl, &c, seconds);
        close(c.fd);
    } else {
        printf("%-22s skipped (%s: %s)\n", "ioctl only", c.node, strerror(errno));
    }

    if (access(helper, X_OK) == 0)
        run("helper per read", read_helper, &c, seconds);
    else
        printf("%-22s skipped (%s: %s)\n", "helper per read", helper, strerror(errno));

    char* nvmeArgv[] = {"nvme", "smart-log", c.node, NULL};
    char* smartctlArgv[] = {"smartctl", "-A", c.node, NULL};
    char* const* commands[] = {nvmeArgv, smartctlArgv};
    const char* names[] = {"nvme smart-log", "smartctl -A"};
    for (int i = 0; i < 2; i++) {
        c.argv = commands[i];
        if (on_path(commands[i][0]))
            run(names[i], read_command, &c, seconds);
        else
            printf("%-22s skipped (%s not installed)\n", names[i], commands[i][0]);
    }
    return 0;
}
