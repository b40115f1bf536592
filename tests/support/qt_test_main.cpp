#include <QApplication>

#include <gtest/gtest.h>

#if QUORVEL_TEST_OWN_XVFB
#include "tests/support/xvfb_server.h"

#include <memory>
#endif

// The one main of the Qt test executables: one application object for the whole run.
// Without a platform named (as when the test list is read at build time) widgets draw offscreen;
// measuring on a real X server names xcb. The variant built with QUORVEL_TEST_OWN_XVFB runs every
// test under an Xvfb of its own, started only when tests run (not when ctest lists them).
namespace {

#if QUORVEL_TEST_OWN_XVFB
class XvfbEnvironment final : public testing::Environment {
public:
    XvfbEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override {
        server_ = std::make_unique<quorvel::test::XvfbServer>();
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        application_.reset();
        server_.reset();
    }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<quorvel::test::XvfbServer> server_;
    std::unique_ptr<QApplication> application_;
};
#endif

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#if QUORVEL_TEST_OWN_XVFB
    // gtest owns and deletes the environments it is given.
    testing::AddGlobalTestEnvironment(new XvfbEnvironment(argc, argv));
    return RUN_ALL_TESTS();
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
#endif
}
