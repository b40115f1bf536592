// The compose table is read once the window holds the focus, before any key, and the key press
// that makes it happen types nothing.
#include "platform/xcb/key_compose_warmup.h"

#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>

namespace quorvel {
namespace {

std::atomic<int> tableReads{0};
QtMessageHandler previousHandler = nullptr;

// The toolkit's compose input context says which locale it reads the table for, once, when
// it reads it.
void CountTableReads(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category != nullptr && qstrcmp(context.category, "qt.xkb.compose") == 0 &&
        text.contains(QStringLiteral("detected locale"))) {
        ++tableReads;
        return;
    }
    previousHandler(type, context, text);
}

TEST(KeyComposeWarmUp, ReadsTheTableBeforeTheFirstKeyAndTypesNothing) {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.xkb.compose.debug=true"));
    previousHandler = qInstallMessageHandler(CountTableReads);
    QLineEdit name;
    name.setText(QStringLiteral("Text-21.12.2009-09.05.07"));
    name.show();
    name.activateWindow();
    name.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::focusWindow() == name.windowHandle(); }, 10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(tableReads.load(), 0) << "the table was read before any key";

    WarmUpKeyCompose(name.windowHandle());
    EXPECT_TRUE(QTest::qWaitFor([] { return tableReads.load() == 1; }, 10000));
    // The press reaches the line edit right after the read: let it be handled.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(name.text(), QStringLiteral("Text-21.12.2009-09.05.07"));
    EXPECT_FALSE(name.isUndoAvailable());

    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
} // namespace quorvel
