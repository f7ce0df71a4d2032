/*
 * Tests DesktopOpener::openFile with the opener command swapped, through OpenerSwap, for programs
 * that succeed, fail or do not exist. openAndCollect gathers the messages passed to the report
 * callback, waiting up to three seconds for a report. The tests check that a failing opener gives
 * exactly one message naming the file, that a missing opener is reported before openFile returns,
 * and that deleting the context object first leaves the callback silent.
 */
#include "tests/gui/openerSwap.h"
#include "tests/guiTestApp.h"

#include "gui/managers/DesktopOpener.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// The messages the opener reported for one file, after waiting until the opener had time to end.
QStringList openAndCollect(const QString& file, QObject* context, QObject** deleteFirst = nullptr)
{
    // Held in a shared pointer that the callback captures by value, so a report that arrives after
    // this function has returned still writes into a live list.
    auto messages = std::make_shared<QStringList>();
    DesktopOpener::openFile(file, context, [messages](const QString& message) { *messages << message; });
    // Deletes the context right after the start and before any report can arrive, so a later
    // failure has no live context to reach.
    if (deleteFirst) {
        delete *deleteFirst;
        *deleteFirst = nullptr;
    }
    // An opener that ends with a failure reports within this time; one that succeeds never does.
    QElapsedTimer waited;
    waited.start();
    // Polls in 20 ms steps and stops at the first message. A run with no report waits the full
    // 3000 ms.
    while (messages->isEmpty() && waited.elapsed() < 3000)
        QTest::qWait(20);
    return *messages;
}

} // namespace

TEST(DesktopOpenerTest, FailureOfTheOpenerIsToldWithTheFileName)
{
    const QString file = QStringLiteral("/tmp/Partitur 1.pdf");
    QObject context;
    const struct
    {
        const char* opener;
        bool fails;
    } cases[] = {{"true", false}, {"false", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        // Requires the program to exist on the path; otherwise the case would test a missing
        // opener instead.
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(c.opener)).isEmpty());
        OpenerSwap swap(QString::fromLatin1(c.opener));
        const QStringList messages = openAndCollect(file, &context);
        if (!c.fails) {
            EXPECT_TRUE(messages.isEmpty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], DesktopOpener::failureMessage(file));
        EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(file)));
        EXPECT_TRUE(messages[0].contains(QStringLiteral("kein Programm"))) << qPrintable(messages[0]);
    }
}

TEST(DesktopOpenerTest, MissingOpenerIsToldAtOnce)
{
    OpenerSwap swap(QStringLiteral("mrv-no-such-opener"));
    QStringList messages;
    DesktopOpener::openFile(QStringLiteral("/tmp/handbuch.pdf"), nullptr,
                            [&](const QString& message) { messages << message; });
    // The message was already collected when openFile returned, with no event loop in between,
    // even though the context is null.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("/tmp/handbuch.pdf"))) << qPrintable(messages[0]);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("mrv-no-such-opener"))) << qPrintable(messages[0]);
}

TEST(DesktopOpenerTest, AFailureAfterTheAskerIsGoneReachesNobody)
{
    OpenerSwap swap(QStringLiteral("false"));
    QObject* context = new QObject;
    // Passes the context's address, so the helper deletes it right after starting the opener and
    // then expects an empty list.
    EXPECT_TRUE(openAndCollect(QStringLiteral("/tmp/x.pdf"), context, &context).isEmpty());
}
