#pragma once
// A driver folder per test, with the test driver libraries copied in under
// the names the program looks for, a registry of its own, scripted message
// boxes, and a sink that records what reaches the host and on which thread.

#include "acquisition/DriverDataProcess.h"
#include "acquisition/DriverDataSink.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "tests/support/TempDir.h"
#include "tests/support/net/EventLoop.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace acqtest {

// What reached the sink, copied while the delivery was valid.
struct Received {
    bool windowMessage = false;
    uint32_t message = 0;
    std::thread::id thread;
    DriverDataBlock block{};
    std::vector<uint8_t> payload; // the block's data, or the RCV_DATA head and records
    std::string text;             // a login name
};

class RecordingSink : public CDriverDataSink {
public:
    void OnDriverCallback(uint32_t message, void* data) override
    {
        Received r;
        r.message = message;
        r.thread = std::this_thread::get_id();
        if (message == DRIVER_MSG_LOGIN && data)
            r.text = static_cast<const char*>(data);
        if (message == DRIVER_MSG_DATA && data) {
            std::memcpy(&r.block, data, sizeof r.block);
            const size_t n = r.block.kind == DRIVER_DATA_MIN1 || r.block.kind == DRIVER_DATA_DAY
                                 ? r.block.count * 28u
                                 : 0u;
            const auto* bytes = static_cast<const uint8_t*>(r.block.data);
            if (bytes)
                r.payload.assign(bytes, bytes + n);
        }
        received.push_back(std::move(r));
    }
    void OnDriverWindowMessage(uint32_t wParam, RCV_DATA* head) override
    {
        Received r;
        r.windowMessage = true;
        r.message = wParam;
        r.thread = std::this_thread::get_id();
        if (head) {
            const auto* h = reinterpret_cast<const uint8_t*>(head);
            r.payload.assign(h, h + sizeof(RCV_DATA));
            if (wParam == 0x3F001234 && head->records) {
                const auto* rec = static_cast<const uint8_t*>(head->records);
                r.payload.insert(r.payload.end(), rec, rec + head->count * sizeof(RCV_REPORT_STRUCTEx));
            }
        }
        received.push_back(std::move(r));
    }
    std::vector<Received> received;
};

class DriverFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nettest::EnsureCoreApplication();
        SetRegistryFile(dir.File("registry.ini"));
        SetAppClosing(false);
    }
    void TearDown() override
    {
        SetAppClosing(false);
        SetRegistryFile({});
    }

    // Copies a built test library into the driver folder under `name`.
    std::string Install(const char* built, const std::string& name)
    {
        const std::string target = dir.File(name);
        std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    // True while the library at path is loaded in this process.
    static bool IsLoadedNow(const std::string& path)
    {
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h)
            dlclose(h);
        return h != nullptr;
    }
    // A process whose drivers come from the test's folder.
    std::unique_ptr<CDriverDataProcess> MakeProcess(const CSettingsManager* settings = nullptr)
    {
        auto p = std::make_unique<CDriverDataProcess>(settings);
        p->SetDriverFolder(dir.Path());
        p->SetDataSink(&sink);
        return p;
    }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    RecordingSink sink;
    const std::thread::id hostThread = std::this_thread::get_id();
};

} // namespace acqtest
