/*
 * Death tests for ERR. Each call must log the message as a debug line and end the process with
 * status 1 without running the code after it, whether raised from the main thread or a worker
 * thread. A core application without widgets must never call the installed report handler. The
 * MrvHelper variant must end the process without writing a debug line. errBoxTexts is checked
 * directly for the box title and the layout of the message.
 */
#include "ERR.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Prints a marker that the death test looks for, to prove the handler was never called.
void handlerThatMustNotRun(const QString&, const QString&)
{
    std::fprintf(stderr, "BOX SHOWN\n");
}

// Writes a marker when the message logger sees a debug message, to count them in a death test.
void countingMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtDebugMsg)
        std::fprintf(stderr, "DEBUGLINE[%s]\n", qUtf8Printable(msg));
}

void errUnderCoreApplication()
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Installing a handler alone does not make a box appear; a plain QCoreApplication gives ERR no
    // widget platform.
    setErrReportHandler(handlerThatMustNotRun);
    ERR("Headless - Reason");
}

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

} // namespace

TEST(ErrReportDeathTest, EndsWithStatusOneAndLogsTheMessage)
{
    EXPECT_EXIT(
        {
            ERR("getAreaF - Invalid area");
            std::fprintf(stderr, "AFTER ERR\n"); // must never run
        },
        ::testing::ExitedWithCode(1), "ERR: \"getAreaF - Invalid area\"");
}

TEST(ErrReportDeathTest, NeverRunsCodeAfterTheCall)
{
    EXPECT_EXIT(
        {
            ERR("X::y - Reason");
            std::fprintf(stderr, "AFTER ERR\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), AllOf(HasSubstr("X::y - Reason"), Not(HasSubstr("AFTER ERR"))));
}

TEST(ErrReportDeathTest, HeadlessApplicationNeverShowsTheBox)
{
    // A core application cannot show widgets: the installed handler must not be asked.
    EXPECT_EXIT(
        errUnderCoreApplication(), ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("ERR: \"Headless - Reason\""), Not(HasSubstr("BOX SHOWN"))));
}

// The worker's ERR ends the whole process before wait returns, so neither AFTER WAIT nor exit(0)
// is reached.
TEST(ErrReportDeathTest, WorkerThreadEndsTheProcess)
{
    EXPECT_EXIT(
        {
            QThread* worker = QThread::create([] { ERR("Worker::run - Reason"); });
            worker->start();
            worker->wait();
            std::fprintf(stderr, "AFTER WAIT\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "ERR: \"Worker::run - Reason\"");
}

TEST(ErrReportDeathTest, WritesExactlyOneDebugLine)
{
    // StrEq requires the child's whole stderr to be this single line, which proves ERR logs
    // exactly once.
    EXPECT_EXIT(
        {
            qInstallMessageHandler(countingMessageHandler);
            ERR("One - Line");
        },
        ::testing::ExitedWithCode(1), ::testing::StrEq("DEBUGLINE[ERR: \"One - Line\"]\n"));
}

TEST(ErrReportDeathTest, WidgetLibraryCopyWritesNoDebugLine)
{
    EXPECT_EXIT(
        {
            qInstallMessageHandler(countingMessageHandler);
            MrvHelper::ERR("Widget - Reason");
        },
        ::testing::ExitedWithCode(1), AllOf(HasSubstr("Widget - Reason"), Not(HasSubstr("DEBUGLINE"))));
}

TEST(ErrReport, BoxTextPlacesTheMessageBetweenEmptyLines)
{
    QString title, text;
    // The message sits between two empty lines; with an empty message those blank lines join into
    // four newlines in a row.
    errBoxTexts("Tools_ERR", "getAreaF - Invalid area", title, text);
    EXPECT_EQ(title, QString("Schwerer Fehler"));
    EXPECT_EQ(text, QString::fromUtf8("Bei der Ausführung des Programms ist ein Fehler aufgetreten.\n\n"
                                      "getAreaF - Invalid area\n\nDas Programm wird beendet."));
    errBoxTexts("Tools_ERR", "", title, text);
    EXPECT_TRUE(text.contains("\n\n\n\n"));
}
