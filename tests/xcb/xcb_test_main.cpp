// Every test of this executable runs under its own Xvfb with a QGuiApplication on it, started
// only when tests run (not when ctest lists them).
#include "tests/support/xvfb_server.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class XvfbEnvironment final : public testing::Environment {
public:
    XvfbEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override {
        server_ = std::make_unique<quorvel::test::XvfbServer>();
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override {
        application_.reset();
        server_.reset();
    }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<quorvel::test::XvfbServer> server_;
    std::unique_ptr<QGuiApplication> application_;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new XvfbEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
