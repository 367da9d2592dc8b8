/* The NVMe reader on Linux: sysfs gives the controller of a namespace and its model and serial,
 * the controller node /dev/nvmeN takes the Get Log Page admin command. A process without the
 * right to send it asks the small helper program installed beside the executable. */
#include "brelo_nvme_internal.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <poll.h>

/* ---- debug traces ---- */

__attribute__((format(printf, 1, 2))) static void trace(const char* fmt, ...) {
    if (!getenv("BRELO_DEBUG"))
        return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
}

/* ---- sysfs ---- */

static int is_subsystem_name(const char* name) {
    static const char prefix[] = "nvme-subsys";
    if (strncmp(name, prefix, sizeof prefix - 1) != 0)
        return 0;
    const char* p = name + sizeof prefix - 1;
    if (!*p)
        return 0;
    for (; *p; p++)
        if (*p < '0' || *p > '9')
            return 0;
    return 1;
}

static int has_transport(const char* dir) {
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/transport", dir) >= (int)sizeof path)
        return 0;
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

static const char* base_name(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/* The controller of a native-multipath subsystem: its lowest-numbered controller with a
 * transport. Writes the entry's name into best; returns its resolved folder or NULL. */
static char* first_controller_in(const char* subsys, char* best, size_t bestLen) {
    DIR* d = opendir(subsys);
    if (!d)
        return NULL;
    unsigned long long bestNum = 0;
    int found = 0;
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        if (!brelo_nvme_is_controller_name(e->d_name))
            continue;
        unsigned long long num = strtoull(e->d_name + 4, NULL, 10);
        if (found && num >= bestNum)
            continue;
        char path[PATH_MAX];
        if (snprintf(path, sizeof path, "%s/%s", subsys, e->d_name) >= (int)sizeof path)
            continue;
        if (!has_transport(path) || strlen(e->d_name) >= bestLen)
            continue;
        strcpy(best, e->d_name);
        bestNum = num;
        found = 1;
    }
    closedir(d);
    if (!found)
        return NULL;
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s", subsys, best) >= (int)sizeof path)
        return NULL;
    return realpath(path, NULL);
}

/* The disk's device folder, <root>/block/<disk>/device resolved, for a namespace name; NULL
 * when the name is no NVMe namespace or the link leads to no folder. The caller frees it. */
static char* find_smart_capable_service(const char* sysfsRoot, const char* bsdName) {
    if (!sysfsRoot || !brelo_nvme_is_namespace_name(bsdName))
        return NULL;
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/block/%s/device", sysfsRoot, bsdName) >= (int)sizeof path)
        return NULL;
    char* device = realpath(path, NULL);
    struct stat st;
    if (device && (stat(device, &st) != 0 || !S_ISDIR(st.st_mode))) {
        free(device);
        device = NULL;
    }
    return device;
}

/* The controller at a device folder: the folder itself when it is a controller with a
 * transport, else for a multipath subsystem its lowest-numbered controller with one. Writes
 * the controller's name; returns its folder (the caller frees it) or NULL. */
static char* find_nvme_controller(const char* device, char* name, size_t nameLen) {
    const char* base = base_name(device);
    if (brelo_nvme_is_controller_name(base) && has_transport(device)) {
        if (strlen(base) >= nameLen)
            return NULL;
        strcpy(name, base);
        return strdup(device);
    }
    if (is_subsystem_name(base))
        return first_controller_in(device, name, nameLen);
    return NULL;
}

int32_t brelo_nvme_find_controller_at(const char* sysfsRoot, const char* bsdName, char* ctrl,
                                      size_t ctrlLen, char** dirOut) {
    if (dirOut)
        *dirOut = NULL;
    if (!ctrl || ctrlLen == 0)
        return BRELO_NVME_NOT_CAPABLE;
    char* device = find_smart_capable_service(sysfsRoot, bsdName);
    if (!device)
        return BRELO_NVME_NOT_CAPABLE;
    char name[32] = "";
    char* controller = find_nvme_controller(device, name, sizeof name);
    free(device);
    /* A namespace without a usable controller cannot give its SMART log: not capable. */
    if (!controller || strlen(name) >= ctrlLen) {
        free(controller);
        return BRELO_NVME_NOT_CAPABLE;
    }
    strcpy(ctrl, name);
    if (dirOut)
        *dirOut = controller;
    else
        free(controller);
    return BRELO_NVME_OK;
}

static int is_pad(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == 0;
}

/* Reads a controller attribute, trims its padding and line feed and stores it zero-terminated.
 * Returns the text's length, -1 when the attribute is missing, -2 when it does not fit (out
 * then holds the empty text). */
static int read_attribute(const char* dir, const char* attr, char* out, size_t outLen) {
    out[0] = 0;
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s", dir, attr) >= (int)sizeof path)
        return -1;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    char text[4096];
    size_t len = 0;
    for (;;) {
        ssize_t n = read(fd, text + len, sizeof text - 1 - len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        len += (size_t)n;
        if (len == sizeof text - 1)
            break;
    }
    close(fd);
    size_t start = 0;
    while (start < len && is_pad(text[start]))
        start++;
    while (len > start && is_pad(text[len - 1]))
        len--;
    size_t n = len - start;
    if (n + 1 > outLen)
        return -2;
    memcpy(out, text + start, n);
    out[n] = 0;
    return (int)n;
}

/* ---- the helper ---- */

static long long now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static void* reap_thread(void* arg) {
    pid_t pid = (pid_t)(intptr_t)arg;
    while (waitpid(pid, NULL, 0) < 0 && errno == EINTR) {
    }
    return NULL;
}

/* Kills a helper that overran its time. A child stuck in an admin command dies only when the
 * kernel gives the command up, so a detached thread waits for it instead of the caller. */
static void kill_and_reap(pid_t pid) {
    kill(pid, SIGKILL);
    if (waitpid(pid, NULL, WNOHANG) == pid)
        return;
    pthread_t t;
    pthread_attr_t attr;
    int started = 0;
    if (pthread_attr_init(&attr) == 0) {
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        started = pthread_create(&t, &attr, reap_thread, (void*)(intptr_t)pid) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started)
        reap_thread((void*)(intptr_t)pid);
}

/* Waits for the child to exit until the deadline; 1 with its status, 0 on timeout, -1 error. */
static int wait_until(pid_t pid, long long deadline, int* status) {
    long sleepUs = 100;
    for (;;) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid)
            return 1;
        if (r < 0 && errno != EINTR)
            return -1;
        if (now_ms() >= deadline)
            return 0;
        struct timespec ts = {0, sleepUs * 1000};
        nanosleep(&ts, NULL);
        if (sleepUs < 10000)
            sleepUs *= 2;
    }
}

int32_t brelo_nvme_read_via_helper(const char* helperPath, const char* ctrl,
                                   uint8_t page[BRELO_NVME_LOG_SIZE], int timeoutMs, int* code) {
    int ignored;
    if (!code)
        code = &ignored;
    *code = 0;
    if (!helperPath || !brelo_nvme_is_controller_name(ctrl)) {
        *code = EINVAL;
        return BRELO_NVME_NO_INTERFACE;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *code = errno;
        return BRELO_NVME_NO_INTERFACE;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {(char*)helperPath, (char*)ctrl, NULL};
    char* envp[] = {NULL};
    pid_t pid;
    int rc = posix_spawn(&pid, helperPath, &actions, &attr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        *code = rc;
        return BRELO_NVME_NO_INTERFACE;
    }

    /* One byte more than a page, to notice a helper that says too much. */
    uint8_t buf[BRELO_NVME_LOG_SIZE + 1];
    size_t got = 0;
    int failed = 0;
    long long deadline = now_ms() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        long long left = deadline - now_ms();
        if (left <= 0) {
            failed = 1;
            break;
        }
        struct pollfd pfd = {fds[0], POLLIN, 0};
        int r = poll(&pfd, 1, left > INT_MAX ? INT_MAX : (int)left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            failed = 1;
            break;
        }
        ssize_t n = read(fds[0], buf + got, sizeof buf - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0) {
            failed = 1;
            break;
        }
        if (n == 0)
            break;
        got += (size_t)n;
        if (got == sizeof buf)
            break;
    }
    close(fds[0]);

    int status = 0;
    if (failed || wait_until(pid, deadline, &status) != 1) {
        kill_and_reap(pid);
        *code = ETIMEDOUT;
        return BRELO_NVME_READ_FAILED;
    }
    if (WIFSIGNALED(status)) {
        *code = 128 + WTERMSIG(status);
        return BRELO_NVME_READ_FAILED;
    }
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    switch (*code) {
    case BRELO_HELPER_OK:
        if (got != BRELO_NVME_LOG_SIZE)
            return BRELO_NVME_READ_FAILED;
        memcpy(page, buf, BRELO_NVME_LOG_SIZE);
        return BRELO_NVME_OK;
    case BRELO_HELPER_READ_FAILED:
        return BRELO_NVME_READ_FAILED;
    default: /* refused, unusable, or something that is not our helper */
        return BRELO_NVME_NO_INTERFACE;
    }
}

/* The helper beside the running executable. Returns 0, or -1 with errno set. */
static int default_helper_path(char* out, size_t outLen) {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return -1;
    exe[n] = 0;
    char* slash = strrchr(exe, '/');
    if (!slash) {
        errno = ENOENT;
        return -1;
    }
    *slash = 0;
    if (snprintf(out, outLen, "%s/%s", exe, BRELO_NVME_HELPER_NAME) >= (int)outLen) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return 0;
}

/* ---- the exported functions ---- */

static int32_t finish(NVMeHealth* out, int32_t status) {
    out->status = status;
    out->valid = 0;
    return status;
}

static int is_permission_error(int err) {
    return err == EACCES || err == EPERM;
}

int32_t brelo_read_nvme_at(const char* sysfsRoot, const char* devRoot, const char* helperPath,
                           const char* bsdName, NVMeHealth* out) {
    if (!out)
        return BRELO_NVME_NO_RECORD;
    memset(out, 0, sizeof *out);

    char ctrl[32];
    char* dir = NULL;
    if (brelo_nvme_find_controller_at(sysfsRoot, bsdName, ctrl, sizeof ctrl, &dir) != 0)
        return finish(out, BRELO_NVME_NOT_CAPABLE);
    read_attribute(dir, "model", out->model, sizeof out->model);
    read_attribute(dir, "serial", out->serial, sizeof out->serial);
    free(dir);

    uint8_t page[BRELO_NVME_LOG_SIZE];
    char node[PATH_MAX];
    if (!devRoot || snprintf(node, sizeof node, "%s/%s", devRoot, ctrl) >= (int)sizeof node)
        return finish(out, BRELO_NVME_NO_INTERFACE);

    /* Traces (BRELO_DEBUG set): "plugIn" gives the errno of opening the node and the file
     * descriptor; "queryInterface" the errno of finding the reading route (0 when the node
     * works, or the helper's access test) and its buffer or helper path; "SMARTReadData" the
     * ioctl's errno or NVMe status, or the helper's exit code (128 + signal, ETIMEDOUT).
     *
     * Direct: the node opens and the ioctl is allowed (root, or CAP_SYS_ADMIN). */
    int fd = open(node, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    int openErr = fd < 0 ? errno : 0;
    trace("[brelo] plugIn kr=0x%x score=%d\n", (unsigned)openErr, fd);
    int viaHelper = 0;
    if (fd < 0) {
        if (!is_permission_error(openErr))
            return finish(out, BRELO_NVME_NO_INTERFACE);
        viaHelper = 1;
    } else {
        int rc = brelo_nvme_get_smart_log(fd, page);
        close(fd);
        if (rc < 0 && is_permission_error(-rc)) {
            viaHelper = 1;
        } else {
            trace("[brelo] queryInterface hr=0x%x iface=%p\n", 0u, (void*)page);
            trace("[brelo] SMARTReadData kr=0x%x\n", (unsigned)(rc < 0 ? -rc : rc));
            if (rc != 0)
                return finish(out, BRELO_NVME_READ_FAILED);
        }
    }

    /* Through the helper: no right to open the node or to send the command. */
    if (viaHelper) {
        char found[PATH_MAX];
        int helperErr = 0;
        if (!helperPath) {
            if (default_helper_path(found, sizeof found) == 0)
                helperPath = found;
            else
                helperErr = errno;
        }
        if (helperPath && access(helperPath, X_OK) != 0)
            helperErr = errno;
        trace("[brelo] queryInterface hr=0x%x iface=%p\n", (unsigned)helperErr,
              helperErr ? NULL : (const void*)helperPath);
        if (helperErr)
            return finish(out, BRELO_NVME_NO_INTERFACE);
        int code = 0;
        int32_t st =
            brelo_nvme_read_via_helper(helperPath, ctrl, page, BRELO_NVME_HELPER_TIMEOUT_MS, &code);
        trace("[brelo] SMARTReadData kr=0x%x\n", (unsigned)code);
        if (st != BRELO_NVME_OK)
            return finish(out, st);
    }

    return brelo_nvme_decode_log(page, out);
}

int32_t brelo_read_nvme(const char* bsdName, NVMeHealth* out) {
    return brelo_read_nvme_at("/sys", "/dev", NULL, bsdName, out);
}

int32_t brelo_is_nvme_at(const char* sysfsRoot, const char* bsdName) {
    char ctrl[32];
    return brelo_nvme_find_controller_at(sysfsRoot, bsdName, ctrl, sizeof ctrl, NULL) == 0;
}

int32_t brelo_is_nvme(const char* bsdName) {
    return brelo_is_nvme_at("/sys", bsdName);
}

int32_t brelo_nvme_serial_at(const char* sysfsRoot, const char* bsdName, char* buf, int32_t len) {
    if (!buf || len <= 0)
        return BRELO_NVME_NO_RECORD;
    buf[0] = 0;
    char ctrl[32];
    char* dir = NULL;
    if (brelo_nvme_find_controller_at(sysfsRoot, bsdName, ctrl, sizeof ctrl, &dir) != 0)
        return BRELO_NVME_NOT_CAPABLE;
    int n = read_attribute(dir, "serial", buf, (size_t)len);
    free(dir);
    return n > 0 ? BRELO_NVME_OK : BRELO_NVME_READ_FAILED;
}

int32_t brelo_nvme_serial(const char* bsdName, char* buf, int32_t len) {
    return brelo_nvme_serial_at("/sys", bsdName, buf, len);
}
