/* Internal pieces of the NVMe reader, shared with the privileged helper and the tests. */
#ifndef BRELO_NVME_INTERNAL_H
#define BRELO_NVME_INTERNAL_H

#include "brelo_nvme.h"
#include "brelo_nvme_admin.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Name of the helper program, installed in the folder of the brelo executable. */
#define BRELO_NVME_HELPER_NAME "brelo-nvme-helper"

/* How long a reader waits for the helper before it kills it, in milliseconds. */
#define BRELO_NVME_HELPER_TIMEOUT_MS 10000

/* Exit codes of the helper. */
enum {
    BRELO_HELPER_OK = 0,         /* the 512 log bytes were written to standard output */
    BRELO_HELPER_REFUSED = 2,    /* argument count or controller name refused; nothing touched */
    BRELO_HELPER_UNUSABLE = 3,   /* the name is no NVMe controller, or its node cannot be used */
    BRELO_HELPER_READ_FAILED = 4 /* the log read or the write of the result failed */
};

/* 1 when name is "nvme" followed by 1 to 10 decimal digits and nothing else (a controller). */
int brelo_nvme_is_controller_name(const char* name);

/* 1 when name is "nvme<digits>n<digits>" and nothing else (a namespace block device). */
int brelo_nvme_is_namespace_name(const char* name);

/* The helper's command line check: the controller name when there is exactly one argument
 * and it names a controller, else NULL (the helper then refuses without touching anything). */
const char* brelo_nvme_helper_argument(int argc, char* const argv[]);

/* Sends the command of brelo_nvme_smart_log_cmd on an open controller node.
 * Returns 0 on success, a positive NVMe status from the controller, or -errno. */
int brelo_nvme_get_smart_log(int fd, uint8_t page[BRELO_NVME_LOG_SIZE]);

/* Decodes a SMART log page into the temperature and health fields of *out and sets its
 * valid and status fields; other fields (model, serial) are left as they are.
 * Returns 0 when the composite temperature is above 0 degrees C, else BRELO_NVME_READ_FAILED. */
int32_t brelo_nvme_decode_log(const uint8_t page[BRELO_NVME_LOG_SIZE], NVMeHealth* out);

/* Resolves a whole-disk name under a sysfs root to its NVMe controller folder.
 * Writes the controller's kernel name ("nvme0", at most ctrlLen bytes with the zero) and,
 * when dirOut is given, its resolved folder (malloc'ed, the caller frees it).
 * Returns 0, or BRELO_NVME_NOT_CAPABLE when the disk is no NVMe namespace with a controller. */
int32_t brelo_nvme_find_controller_at(const char* sysfsRoot, const char* bsdName, char* ctrl,
                                      size_t ctrlLen, char** dirOut);

/* Reads the log page through the helper program at helperPath for the controller ctrl,
 * with an empty environment, waiting at most timeoutMs. Returns 0 with the page filled,
 * BRELO_NVME_NO_INTERFACE when the helper cannot be run or refused, BRELO_NVME_READ_FAILED
 * when its read failed, it gave no full page, or it did not finish in time. When code is
 * given it receives the helper's exit code, 128 + signal, or an errno of the spawn. */
int32_t brelo_nvme_read_via_helper(const char* helperPath, const char* ctrl,
                                   uint8_t page[BRELO_NVME_LOG_SIZE], int timeoutMs, int* code);

/* brelo_read_nvme with its roots given: sysfs root, the folder of the controller nodes
 * ("/dev") and the helper program (NULL: the one beside the running executable). */
int32_t brelo_read_nvme_at(const char* sysfsRoot, const char* devRoot, const char* helperPath,
                           const char* bsdName, NVMeHealth* out);

#ifdef __cplusplus
}
#endif

#endif
