#pragma once
// A fresh data root for one test: the program folder of the profile, with the
// registry store inside it. The previous root and working folder come back after.

#include "platform/core/DataRoot.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRoot_ = GetDataRoot();
        char cwd[4096];
        savedCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
        SetDataRoot(root.Path());
        SetRegistryFile(root.File("registry.ini"));
    }
    void TearDown() override
    {
        SetRegistryFile(std::string());
        SetDataRoot(savedRoot_);
        if (chdir(savedCwd_.c_str()) != 0) {
        }
    }
    std::string Path(const std::string& relative) const { return root.Path() + "/" + relative; }

    TempDir root;
    ScriptedMessageBoxes boxes;

private:
    std::string savedRoot_;
    std::string savedCwd_;
};
