/* Low-level NVMe SMART / Health Information reader (log page 02h). Plain C, no state. */
#ifndef BRELO_NVME_H
#define BRELO_NVME_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result record of brelo_read_nvme; native byte order, zeroed before every read. */
typedef struct NVMeHealth {
    int32_t valid;            /* 1 when the record holds a usable reading (status 0) */
    int32_t status;           /* the status code the call returned */
    int32_t composite;        /* composite temperature, degrees Celsius */
    int32_t sensors[8];       /* temperature sensors 1..8, degrees Celsius; <= 0 = not reported */
    int32_t sensorCount;      /* number (1..8) of the last positive sensor; 0 when none */
    int32_t criticalWarning;  /* log byte 0 */
    int32_t availableSpare;   /* log byte 3, percent */
    int32_t percentUsed;      /* log byte 5, percent of rated life */
    uint64_t dataUnitsWritten; /* log bytes 48..55, low 64 bits; one unit = 512000 bytes */
    uint64_t powerOnHours;    /* log bytes 128..135, low 64 bits */
    uint64_t mediaErrors;     /* log bytes 160..167, low 64 bits */
    char model[64];           /* controller model, zero-terminated UTF-8 */
    char serial[32];          /* controller serial, zero-terminated UTF-8 */
    uint8_t reserved[16];     /* zero */
} NVMeHealth;

#ifdef __cplusplus
static_assert(sizeof(NVMeHealth) == 200, "NVMeHealth is a 200-byte record");
#else
_Static_assert(sizeof(NVMeHealth) == 200, "NVMeHealth is a 200-byte record");
#endif

/* Status codes of the read and serial functions. */
enum {
    BRELO_NVME_OK = 0,
    BRELO_NVME_NO_RECORD = -1,     /* no record / no usable buffer */
    BRELO_NVME_NOT_CAPABLE = -2,   /* not an NVMe namespace with a controller (sda, USB bridge) */
    BRELO_NVME_NO_INTERFACE = -3,  /* controller node or helper not usable, or no controller */
    BRELO_NVME_READ_FAILED = -4    /* log read failed, no temperature, or no serial */
};

/* 1 when the whole disk (kernel name such as "nvme0n1") is a SMART-capable NVMe namespace:
 * /sys/block/<disk>/device is a controller with a transport, or a multipath subsystem with one. */
int32_t brelo_is_nvme(const char* bsdName);

/* Reads the SMART log of the disk's controller into *out; returns a status code. Without the
 * right to send the admin command itself, it runs brelo-nvme-helper from the executable's
 * folder and may then block up to 10 s: keep it off a user-interface thread. */
int32_t brelo_read_nvme(const char* bsdName, NVMeHealth* out);

/* Writes the controller's serial number (trimmed, zero-terminated) into buf. */
int32_t brelo_nvme_serial(const char* bsdName, char* buf, int32_t len);

/* The same two lookups under another sysfs root (fixture trees in tests; "/sys" above). */
int32_t brelo_is_nvme_at(const char* sysfsRoot, const char* bsdName);
int32_t brelo_nvme_serial_at(const char* sysfsRoot, const char* bsdName, char* buf, int32_t len);

#ifdef __cplusplus
}
#endif

#endif
