#include "DeviceEventFilter.h"

#include <sys/socket.h>

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace brelo {

namespace {

// Every virtual block device's path starts so.
constexpr std::string_view virtualBlockPath = "/devices/virtual/block/";
constexpr std::string_view devpathKey = "DEVPATH=";

// The udev daemon's messages: "libudev\0", then big-endian magic, header size, properties
// offset and length in the sender's byte order, then hashes; the properties follow the header
// (40 bytes). The properties start with the action and the device path, in the order the kernel
// sent them.
constexpr uint32_t udevPrefixHigh = 0x6c696275; // "libu"
constexpr uint32_t udevPrefixLow = 0x64657600;  // "dev\0"
constexpr uint32_t propertiesOffsetAt = 16;
constexpr uint32_t udevHeaderSize = 40;
constexpr uint32_t littleEndianHeaderSize = 0x28000000; // 40, as a big-endian load reads it
constexpr std::string_view actionKey = "ACTION=";

// Action names are 3 ("add"), 4 ("move", "bind"), 6 ("remove", "change", "online", "unbind")
// or 7 ("offline") letters long.
constexpr uint32_t actionLengths[] = {3, 4, 6, 7};
constexpr uint32_t longestAction = 7;

// A classic BPF program built forward: jumps name labels bound later, never earlier.
class Assembler {
public:
    static constexpr int next = -1; // fall through to the following instruction

    int label() {
        m_labels.push_back(-1);
        return int(m_labels.size()) - 1;
    }
    void bind(int label) { m_labels[size_t(label)] = int(m_code.size()); }

    void statement(uint16_t code, uint32_t k) { m_code.push_back({{code, 0, 0, k}, next, next}); }
    void jumpIfEqual(uint32_t k, int onTrue, int onFalse) {
        m_code.push_back({{BPF_JMP | BPF_JEQ | BPF_K, 0, 0, k}, onTrue, onFalse});
    }
    void jumpIfAtLeast(uint32_t k, int onTrue, int onFalse) {
        m_code.push_back({{BPF_JMP | BPF_JGE | BPF_K, 0, 0, k}, onTrue, onFalse});
    }
    void jump(int label) { m_code.push_back({{BPF_JMP | BPF_JA, 0, 0, 0}, label, next}); }

    // Jumps to `mismatch` unless the packet holds `text` at `offset` (from the start, or from
    // the index register when `indexed`).
    void expectText(std::string_view text, uint32_t offset, bool indexed, int mismatch) {
        const uint16_t mode = indexed ? BPF_IND : BPF_ABS;
        size_t at = 0;
        while (at < text.size()) {
            const size_t width = text.size() - at >= 4 ? 4 : text.size() - at >= 2 ? 2 : 1;
            uint32_t k = 0;
            for (size_t i = 0; i < width; ++i)
                k = (k << 8) | uint8_t(text[at + i]);
            const uint16_t size = width == 4 ? BPF_W : width == 2 ? BPF_H : BPF_B;
            statement(BPF_LD | size | mode, offset + uint32_t(at));
            jumpIfEqual(k, next, mismatch);
            at += width;
        }
    }

    std::vector<sock_filter> finish() const {
        std::vector<sock_filter> out;
        for (size_t i = 0; i < m_code.size(); ++i) {
            sock_filter f = m_code[i].filter;
            if (BPF_CLASS(f.code) == BPF_JMP && BPF_OP(f.code) == BPF_JA) {
                f.k = distance(i, m_code[i].onTrue);
            } else if (BPF_CLASS(f.code) == BPF_JMP) {
                f.jt = uint8_t(checkedShort(distance(i, m_code[i].onTrue)));
                f.jf = uint8_t(checkedShort(distance(i, m_code[i].onFalse)));
            }
            out.push_back(f);
        }
        return out;
    }

private:
    struct Instruction {
        sock_filter filter;
        int onTrue;
        int onFalse;
    };
    uint32_t distance(size_t from, int label) const {
        if (label == next)
            return 0;
        const int to = m_labels[size_t(label)];
        if (to <= int(from))
            throw std::logic_error("socket filter: a jump that does not go forward");
        return uint32_t(to - int(from) - 1);
    }
    static uint32_t checkedShort(uint32_t d) {
        if (d > 255)
            throw std::logic_error("socket filter: a conditional jump too far");
        return d;
    }

    std::vector<Instruction> m_code;
    std::vector<int> m_labels;
};

} // namespace

std::vector<sock_filter> dropVirtualBlockEvents(const std::vector<sock_filter>& next) {
    Assembler a;
    const int pass = a.label();
    const int drop = a.label();
    const int kernelFormat = a.label();
    const int udevPath = a.label();
    const int kernelPath = a.label();

    // A load beyond a message's end would drop it: what is too short to hold a virtual
    // block device's path is handed on before anything is read.
    const uint32_t kernelNeeds = longestAction + 1 + uint32_t(virtualBlockPath.size());
    a.statement(BPF_LD | BPF_W | BPF_LEN, 0);
    a.jumpIfAtLeast(kernelNeeds, Assembler::next, pass);

    // The udev daemon's format, its properties where they always are.
    a.statement(BPF_LD | BPF_W | BPF_ABS, 0);
    a.jumpIfEqual(udevPrefixHigh, Assembler::next, kernelFormat);
    a.statement(BPF_LD | BPF_W | BPF_ABS, 4);
    a.jumpIfEqual(udevPrefixLow, Assembler::next, pass);
    const uint32_t udevNeeds = udevHeaderSize + uint32_t(actionKey.size()) + longestAction + 1 +
                               uint32_t(devpathKey.size() + virtualBlockPath.size());
    a.statement(BPF_LD | BPF_W | BPF_LEN, 0);
    a.jumpIfAtLeast(udevNeeds, Assembler::next, pass);
    a.statement(BPF_LD | BPF_W | BPF_ABS, propertiesOffsetAt);
    a.jumpIfEqual(littleEndianHeaderSize, Assembler::next, pass);
    a.expectText(actionKey, udevHeaderSize, false, pass);
    // The device path follows the action's terminating zero.
    const uint32_t actionAt = udevHeaderSize + uint32_t(actionKey.size());
    for (uint32_t length : actionLengths) {
        const int other = a.label();
        a.statement(BPF_LD | BPF_B | BPF_ABS, actionAt + length);
        a.jumpIfEqual(0, Assembler::next, other);
        a.statement(BPF_LDX | BPF_W | BPF_IMM, actionAt + length + 1);
        a.jump(udevPath);
        a.bind(other);
    }
    a.jump(pass);
    a.bind(udevPath);
    a.expectText(devpathKey, 0, true, pass);
    a.expectText(virtualBlockPath, uint32_t(devpathKey.size()), true, pass);
    a.jump(drop);

    // The kernel's format: "<action>@<device path>".
    a.bind(kernelFormat);
    for (uint32_t length : actionLengths) {
        const int other = a.label();
        a.statement(BPF_LD | BPF_B | BPF_ABS, length);
        a.jumpIfEqual('@', Assembler::next, other);
        a.statement(BPF_LDX | BPF_W | BPF_IMM, length + 1);
        a.jump(kernelPath);
        a.bind(other);
    }
    a.jump(pass);
    a.bind(kernelPath);
    a.expectText(virtualBlockPath, 0, true, pass);

    a.bind(drop);
    a.statement(BPF_RET | BPF_K, 0);
    a.bind(pass);

    std::vector<sock_filter> program = a.finish();
    if (next.empty())
        program.push_back({BPF_RET | BPF_K, 0, 0, 0xffffffff});
    else
        program.insert(program.end(), next.begin(), next.end());
    return program;
}

bool installVirtualBlockDrop(int socket) {
    // The kernel counts a filter's length in instructions; asked with no room, it tells it.
    socklen_t length = 0;
    if (::getsockopt(socket, SOL_SOCKET, SO_GET_FILTER, nullptr, &length) < 0)
        return false;
    std::vector<sock_filter> current(length);
    if (length > 0 &&
        ::getsockopt(socket, SOL_SOCKET, SO_GET_FILTER, current.data(), &length) < 0)
        return false;
    current.resize(length);
    const std::vector<sock_filter> program = dropVirtualBlockEvents(current);
    if (program.size() > BPF_MAXINSNS)
        return false;
    sock_fprog fprog{static_cast<unsigned short>(program.size()),
                     const_cast<sock_filter*>(program.data())};
    return ::setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &fprog, sizeof fprog) == 0;
}

} // namespace brelo
