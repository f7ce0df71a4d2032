// Every input that once made a reader fail, kept in regressions/TARGET/, and the seeds: each is
// read or refused with a message, in every normal test run.

#include "fuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Target names as plain strings, so that test reports print them.
std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const QString& name : MrvFuzz::targetNames())
        names.push_back(name.toStdString());
    return names;
}

class FuzzRegression : public ::testing::TestWithParam<std::string>
{
protected:
    static void SetUpTestSuite() { MrvFuzz::ensureApp(); }
    static QString target() { return QString::fromStdString(GetParam()); }
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(FuzzRegression, KeptInputsAreReadOrRefusedWithAMessage)
{
    const QDir dir(QStringLiteral(MRV_FUZZ_REGRESSIONS "/") + target());
    // A moved or misspelt folder would otherwise let every kept input go unread.
    ASSERT_TRUE(dir.exists()) << qPrintable(dir.path());
    for (const QString& name : dir.entryList(QDir::Files)) {
        const MrvFuzz::Outcome o = MrvFuzz::runTarget(target(), readAll(dir.filePath(name)));
        EXPECT_NE(o, MrvFuzz::Outcome::RefusedSilently) << qPrintable(name);
    }
}

TEST_P(FuzzRegression, SeedsAreRead)
{
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(MrvFuzz::writeSeeds(target(), dir.path(), error)) << qPrintable(error);
    const QStringList seeds = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString& name : seeds)
        EXPECT_EQ(MrvFuzz::runTarget(target(), readAll(dir.filePath(name))), MrvFuzz::Outcome::Read)
            << qPrintable(name);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
