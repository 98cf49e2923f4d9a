#pragma once
// An extraction cut short as a power cut or kill -9 would cut it: run in a child process
// that is killed once the extraction reaches a named step (zip::setStepHook).
#include "platform/zip/Archive.h"

#include <QString>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace testsupport {

inline void extractKilledAt(const QString& archive, const QString& folder, const QString& step)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            zip::setStepHook([step](const QString& reached) {
                if (reached == step)
                    std::raise(SIGKILL);
            });
            zip::extractAll(archive, folder);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
}

} // namespace testsupport
