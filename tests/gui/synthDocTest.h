#pragma once
// A recognition document made from a short synthetic recording, with its (never shown) view,
// for the tests of the work surface's pages. The recording is written once per test suite.

#include "tests/gui/appStateGuard.h"
#include "tests/kernel/synthRecording.h"

#include "gui/recogView/RecogView.h"
#include "gui/recogView/ViewServices.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogEditor.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

class SynthDocTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        synthRecording::writeRecording(dir->filePath("rec.wav"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        doc = std::make_unique<RecogDoc>();
        QString error;
        ASSERT_TRUE(doc->load(dir->filePath("rec.wav"), error)) << qPrintable(error);
        waitForFinishing();
        view = std::make_unique<RecogView>(doc.get());
    }
    // A fixture that owns pages drops them first, after waiting for the finishing.
    void TearDown() override
    {
        waitForFinishing();
        view.reset();
        doc.reset();
        ViewServices::instance().reset();
    }

    void waitForFinishing()
    {
        while (doc->editor->isFinishing()) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
    }
    // The names of the steps up to the current position in the history.
    QStringList steps() const { return doc->editor->undoRedoNames().mid(0, doc->editor->undoRedoIndex()); }
    // Undoes (negative) or redoes steps and waits for the finishing.
    void moveInHistory(int by)
    {
        RecogSel sel;
        doc->editor->setUndoRedoIndex(doc->editor->undoRedoIndex() + by, sel);
        waitForFinishing();
    }

    // The interface is German: numbers shown to the user carry a decimal comma.
    static QString germanNumber(double value)
    {
        return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    }

    static inline QTemporaryDir* dir = nullptr;
    AppStateGuard appState;
    std::unique_ptr<RecogDoc> doc;
    std::unique_ptr<RecogView> view;
};
