// Test entry: Qt on the offscreen platform (no display needed), the user's state folder in a
// temporary folder of its own (a purge that cannot write its register into the database
// writes it there), then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/temp_dir.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const testsupport::TempDir state;
    setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
