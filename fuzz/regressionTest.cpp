// Every input that once made a reader fail, kept in regressions/TARGET/, and the seeds: each is
// read or refused with a message, in every normal test run.

#include "fuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QMap>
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

// Read as the fuzzer reads them, from a corpus that is no longer where they were written: a
// seed that needs something beside it (a project its recording) must still be read whole.
TEST_P(FuzzRegression, SeedsAreReadAfterTheirFolderHasGone)
{
    QMap<QString, QByteArray> seeds;
    {
        QTemporaryDir dir;
        QString error;
        ASSERT_TRUE(MrvFuzz::writeSeeds(target(), dir.path(), error)) << qPrintable(error);
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            seeds[name] = readAll(dir.filePath(name));
    }
    ASSERT_FALSE(seeds.isEmpty());
    for (auto seed = seeds.cbegin(); seed != seeds.cend(); ++seed)
        EXPECT_EQ(MrvFuzz::runTarget(target(), seed.value()), MrvFuzz::Outcome::Read) << qPrintable(seed.key());
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
