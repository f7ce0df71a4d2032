#pragma once
// A recognition document for the editing tests, created from a short synthetic recording, and
// what the tests read from it: archive bytes of its editable tables and the end of a finishing.

#include "kernelTestApp.h"
#include "synthRecording.h"

#include "CArchive.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace editorTest {

template <typename T>
QByteArray archiveBytes(T& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    CArchive ar(&stream, true, true);
    value.serialize(ar);
    return bytes;
}

// Everything an edit can change, as stored.
inline QByteArray contentBytes(RecogDoc& doc)
{
    return archiveBytes(doc.beatTable) + archiveBytes(doc.voiceTable) + archiveBytes(doc.toneTable) +
           archiveBytes(doc.exportSettings) + QByteArray::number(doc.stdPitchFrq, 'g', 17);
}

// Lets a running finishing end and its result arrive in this thread.
inline void waitForFinishing(RecogDoc& doc)
{
    while (doc.editor->isFinishing()) {
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
}

} // namespace editorTest

// A fresh document per test, created from the recording written once for the suite.
class EditorDocTest : public KernelAppTest
{
protected:
    static void SetUpTestSuite()
    {
        KernelAppTest::SetUpTestSuite();
        dir = new QTemporaryDir;
        synthRecording::writeRecording(dir->filePath("rec.wav"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
        KernelAppTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        doc.reset(new RecogDoc);
        QString error;
        ASSERT_TRUE(doc->load(dir->filePath("rec.wav"), error)) << qPrintable(error);
        ASSERT_GE(doc->voiceTable.voiceCount, 2);
    }

    static inline QTemporaryDir* dir = nullptr;
    std::unique_ptr<RecogDoc> doc;
};
