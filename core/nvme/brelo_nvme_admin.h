/* The one NVMe admin command the reader ever sends: Get Log Page for the SMART / Health
 * Information log of all namespaces. Built by a pure function, so that the in-process reader
 * and the privileged helper send the same bytes and a test can check every field. */
#ifndef BRELO_NVME_ADMIN_H
#define BRELO_NVME_ADMIN_H

#include <linux/nvme_ioctl.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the SMART / Health Information log page (log identifier 02h). */
#define BRELO_NVME_LOG_SIZE 512

enum {
    BRELO_NVME_ADMIN_GET_LOG_PAGE = 0x02, /* admin opcode */
    BRELO_NVME_LID_SMART_HEALTH = 0x02    /* log identifier, cdw10 bits 7:0 */
};

/* cdw10 bit 15, Retain Asynchronous Event: reading the page leaves a pending SMART / health
 * event to whoever handles the controller's events (the kernel, smartd); a monitor that only
 * polls must not clear it. */
#define BRELO_NVME_CDW10_RETAIN_EVENT 0x8000u

/* Namespace identifier meaning every namespace of the controller. */
#define BRELO_NVME_NSID_ALL 0xFFFFFFFFu

/* Fills *cmd with Get Log Page 02h for all namespaces: the whole 512-byte page into `page`,
 * cdw10 = the number of dwords minus one in bits 31:16 (NUMDL), Retain Asynchronous Event and
 * the log identifier in bits 7:0; every other field zero. Touches nothing but *cmd. */
void brelo_nvme_smart_log_cmd(struct nvme_admin_cmd* cmd, uint8_t page[BRELO_NVME_LOG_SIZE]);

#ifdef __cplusplus
}
#endif

#endif
