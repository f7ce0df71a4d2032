#include "atomicSave.h"

#include <QSaveFile>

namespace {

// Collects the writer's bytes and hands them to the save file in large blocks, each written
// whole. Qt's file engine reports a write the disk takes only in part as a short count without
// an error, and QSaveFile writes its last buffered bytes only inside commit(), where a failure
// still renames the short file over the target. Writing the rest again makes the disk name the
// reason ("No space left on device") while the old file can still be kept.
class WholeWrites final : public QIODevice
{
public:
    explicit WholeWrites(QSaveFile& file)
        : m_file(file)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    // Writes what is still collected; false once any write has failed.
    bool drain()
    {
        const bool ok = writeWhole(m_pending.constData(), m_pending.size());
        m_pending.clear();
        return ok;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (m_failed)
            return -1;
        if (len >= BlockSize) {
            if (!drain() || !writeWhole(data, len))
                return -1;
        } else {
            m_pending.append(data, int(len));
            if (m_pending.size() >= BlockSize && !drain())
                return -1;
        }
        return len;
    }

private:
    bool writeWhole(const char* data, qint64 len)
    {
        qint64 done = 0;
        while (!m_failed && done < len) {
            const qint64 n = m_file.write(data + done, len - done);
            if (n <= 0)
                m_failed = true;
            else
                done += n;
        }
        return !m_failed;
    }

    static constexpr int BlockSize = 1 << 16;
    QSaveFile& m_file;
    QByteArray m_pending;
    bool m_failed = false;
};

bool fail(QSaveFile& file, SaveStep step, QString* reason, SaveStep* failedStep)
{
    if (reason)
        *reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    if (failedStep)
        *failedStep = step;
    file.cancelWriting();
    return false;
}

} // namespace

bool saveAtomically(const QString& path, const std::function<bool(QIODevice& out)>& write, QString* reason,
                    SaveStep* failedStep)
{
    QSaveFile file(path);
    // Unbuffered: the blocks above are the only buffer, so every write's result is seen here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file, SaveStep::Open, reason, failedStep);
    WholeWrites out(file);
    const bool written = write(out);
    if (!written || !out.drain() || file.error() != QFileDevice::NoError)
        return fail(file, SaveStep::Write, reason, failedStep);
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        if (failedStep)
            *failedStep = SaveStep::Commit;
        return false;
    }
    return true;
}
