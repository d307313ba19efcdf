/*
 * Gives the driver a static callback and sorts what arrives into public containers that tests
 * inspect afterwards. The callback has no context argument, so it reaches the recorder through one
 * static pointer, set by the constructor and cleared by the destructor; keep only one recorder
 * alive at a time. Each message is copied out before the callback returns. Data blocks also have
 * their head checked against the block, and reports update the per-security map.
 */
#pragma once
// Stands for the program on the other side of the driver's callback: copies
// every block while it is valid, the way the host must, and keeps the latest
// report of every security.

#include "feedlink/interface/DriverInterface.h"
#include "tests/feedlink/BlockDataSize.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct RecordedBlock {
    uint32_t kind = 0;
    std::string code;
    // UINT32_MAX when the data head and the block disagree about the count.
    uint32_t count = 0;
    uint32_t type = 0;
    uint32_t length = 0;
    std::vector<uint8_t> data; // what the block's kind says the data holds
};

struct RecordedNotice {
    uint16_t kind = 0;
    uint16_t subKind = 0;
    uint32_t packed = 0;
    std::vector<uint8_t> text;
    bool zeroAfter = false;
};

class HostRecorder {
public:
    HostRecorder() { Current() = this; }
    ~HostRecorder() { Current() = nullptr; }
    // The static pointer holds this object's address, so a copy would receive no calls.
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    DriverDescriptor Descriptor() const
    {
        DriverDescriptor d{};
        d.size = sizeof d;
        d.hostKind = kDriverHostKind;
        d.hostVersion = kDriverHostVersion;
        d.callback = &HostRecorder::Callback;
        return d;
    }

    std::vector<RecordedBlock> blocks;
    std::vector<RecordedNotice> notices;
    std::vector<std::string> logins;
    std::vector<std::string> links; // the link states' words, GBK
    std::vector<uint32_t> linkStates;
    int upgrades = 0;
    // Key: market word and code ("SH600000"); value: the 158 bytes.
    std::map<std::string, std::vector<uint8_t>> latest;
    // Counts every record, while `latest` keeps one per security: three reports of one security
    // give 3 here and one map entry.
    size_t reports = 0;
    // Runs inside the callback after each block is kept (a host that shows a
    // window there runs the event loop).
    std::function<void()> afterBlock;
    // A call came while another was still running.
    bool reentered = false;

    // The pointers lead into `blocks` and go stale when it grows or is cleared.
    std::vector<const RecordedBlock*> OfKind(uint32_t kind) const
    {
        std::vector<const RecordedBlock*> out;
        for (const RecordedBlock& b : blocks)
            if (b.kind == kind)
                out.push_back(&b);
        return out;
    }

    static std::string ReportKey(const uint8_t* report)
    {
        std::string key;
        key += static_cast<char>(report[6]);
        key += static_cast<char>(report[7]);
        // The code may fill all ten bytes without a closing zero, so the length is bounded.
        key.append(reinterpret_cast<const char*>(report + 8), strnlen(reinterpret_cast<const char*>(report + 8), 10));
        return key;
    }

private:
    bool inCall = false;

    static HostRecorder*& Current()
    {
        static HostRecorder* current = nullptr;
        return current;
    }

    static int32_t Callback(uint32_t message, void* data)
    {
        HostRecorder* self = Current();
        if (!self)
            return 0;
        // Once set it stays set. This matters because a nested call resets inCall when it returns,
        // while the outer one is still running.
        self->reentered = self->reentered || self->inCall;
        self->inCall = true;
        switch (message) {
        case DRIVER_MSG_UPGRADE:
            ++self->upgrades;
            break;
        case DRIVER_MSG_LOGIN:
            self->logins.emplace_back(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), 49));
            break;
        case DRIVER_MSG_LINK: {
            DriverLinkBlock link;
            std::memcpy(&link, data, sizeof link);
            self->links.emplace_back(link.words, strnlen(link.words, sizeof link.words));
            self->linkStates.push_back(link.state);
            break;
        }
        case DRIVER_MSG_NOTICE: {
            DriverNoticeBlock n;
            std::memcpy(&n, data, sizeof n);
            RecordedNotice r;
            r.kind = n.kind;
            r.subKind = n.subKind;
            r.packed = n.packed;
            r.text.assign(n.text, n.text + n.textLength);
            // Reads one byte behind the text, so the sender must provide it; textLength does not
            // count it.
            r.zeroAfter = n.text[n.textLength] == 0;
            self->notices.push_back(std::move(r));
            break;
        }
        case DRIVER_MSG_DATA:
            self->OnData(data);
            // inCall is still true here, so a callback triggered from this hook is recorded as
            // reentered.
            if (self->afterBlock)
                self->afterBlock();
            break;
        default:
            break;
        }
        self->inCall = false;
        return 1;
    }

    void OnData(const void* data)
    {
        DriverDataBlock b;
        std::memcpy(&b, data, sizeof b);
        RecordedBlock r;
        r.kind = b.kind;
        r.code.assign(b.code, strnlen(b.code, sizeof b.code));
        r.count = b.count;
        r.type = b.typeCode;
        r.length = b.byteLength;
        const auto* bytes = static_cast<const uint8_t*>(b.data);
        const size_t size = BlockRecordBytes(b);
        if (BlockHasDataHead(b)) {
            RCV_DATA head;
            std::memcpy(&head, bytes, sizeof head);
            // A head count of 3 in a block of 4 is stored as UINT32_MAX, which makes a test's
            // count check fail.
            r.count = head.count == b.count ? b.count : UINT32_MAX; // the head agrees with the block
            bytes += sizeof head;
        }
        if (b.kind == DRIVER_DATA_REPORT)
            for (uint32_t i = 0; i < b.count; ++i) {
                const uint8_t* rec = bytes + i * sizeof(RCV_REPORT_STRUCTEx);
                // Replaces the earlier record, so the last one wins even within a block.
                latest[ReportKey(rec)].assign(rec, rec + sizeof(RCV_REPORT_STRUCTEx));
                ++reports;
            }
        r.data.assign(bytes, bytes + size);
        blocks.push_back(std::move(r));
    }
};
