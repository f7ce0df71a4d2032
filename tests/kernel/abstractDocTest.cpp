/*
 * Checks the static file-type table of `AbstractDoc` and the state that every document carries.
 * Suffix lookup ignores case and depends on whether the file is loaded or saved. Only type 0, the
 * recognition document, has file types: projects load and save, and audio only loads. Type 1 can
 * be created but its load and save fail with an error text. The setters signal only real changes,
 * and `title()` shortens the name only when it is a real file path.
 */
#include "kernel/AbstractDoc.h"
#include "kernel/SoundDoc.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

TEST(AbstractDocFileTypes, SuffixesFindTheirTypeWithoutCase)
{
    struct Case {
        const char* suffix;
        bool forSaving;
        // A type of -1 means the lookup must fail.
        int type;  // -1: no type
    };
    // "mrvnp" maps to type 0 for loading and saving, "mp3" and "wav" for loading only, and every
    // other suffix, including an empty or partial one, maps to nothing.
    const Case cases[] = {
        {"mp3", false, 0},    {"MP3", false, 0},    {"Wav", false, 0},   {"mrvnp", false, 0},
        {"MRVNP", true, 0},   {"mrvnp", true, 0},   {"wav", true, -1},   {"mp3", true, -1},
        {"mrvsn", false, -1}, {"fspec", false, -1}, {"mrvsn", true, -1}, {"txt", false, -1},
        {"", false, -1},      {"mp", false, -1},
    };
    for (const Case& c : cases) {
        // 77 is a marker value: when the lookup fails, the out parameter must still hold it
        // afterwards, which shows that it was left untouched.
        int type = 77;
        const bool found = AbstractDoc::findDocTypeForFileExt(c.suffix, c.forSaving, type);
        EXPECT_EQ(found, c.type >= 0) << c.suffix << " saving " << c.forSaving;
        EXPECT_EQ(type, c.type >= 0 ? c.type : 77) << c.suffix << " saving " << c.forSaving;
    }
}

TEST(AbstractDocFileTypes, TableOfTheRecognitionDocumentAndNoneForOtherTypes)
{
    const QStringList audioFilters = {"Audio-Dateien (*.mp3 *.wav)", "MP3-Dateien (*.mp3)", "WAV-Dateien (*.wav)"};
    const QString projectFilter = "morvane notara-Projekte (*.mrvnp)";

    // Without `audioOnly`, the project type comes first in both lists, followed by the audio
    // types; only the project type can be saved.
    const DocFileInfo all = AbstractDoc::docFileInfo(0, false);
    EXPECT_EQ(all.loadExts, QStringList({"mrvnp", "mp3", "wav"}));
    EXPECT_EQ(all.loadFilters, QStringList(projectFilter) + audioFilters);
    EXPECT_EQ(all.saveExts, QStringList({"mrvnp"}));
    EXPECT_EQ(all.saveFilters, QStringList({projectFilter}));

    // With `audioOnly` set, the project type drops out and nothing can be saved; `canLoad` ignores
    // case, so "WAV" matches "wav".
    const DocFileInfo audio = AbstractDoc::docFileInfo(0, true);
    EXPECT_EQ(audio.loadExts, QStringList({"mp3", "wav"}));
    EXPECT_EQ(audio.loadFilters, audioFilters);
    EXPECT_TRUE(audio.saveExts.isEmpty());
    EXPECT_TRUE(audio.saveFilters.isEmpty());
    EXPECT_TRUE(audio.canLoad("WAV"));
    EXPECT_FALSE(audio.canLoad("mrvnp"));

    // Types 1, 2 and -1 have empty tables in both modes.
    for (int type : {1, 2, -1}) {
        for (bool audioOnly : {false, true}) {
            const DocFileInfo none = AbstractDoc::docFileInfo(type, audioOnly);
            EXPECT_TRUE(none.loadExts.isEmpty() && none.loadFilters.isEmpty() && none.saveExts.isEmpty() &&
                        none.saveFilters.isEmpty())
                << type;
        }
    }
}

TEST(AbstractDocSoundDoc, CanBeCreatedButNeitherLoadedNorSaved)
{
    // `createDoc(1)` yields a document of type 1 whose load and save both return false and set the
    // same error text; types 2 and -1 yield null.
    std::unique_ptr<AbstractDoc> doc(AbstractDoc::createDoc(1));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->docType(), 1);
    QString error;
    EXPECT_FALSE(doc->load("/tmp/x.snd", error));
    EXPECT_EQ(error, "Noch nicht implementiert.");
    error.clear();
    EXPECT_FALSE(doc->save("/tmp/x.snd", error));
    EXPECT_EQ(error, "Noch nicht implementiert.");

    EXPECT_EQ(AbstractDoc::createDoc(2), nullptr);
    EXPECT_EQ(AbstractDoc::createDoc(-1), nullptr);
}

TEST(AbstractDocState, SettersSignalOnlyRealChanges)
{
    // The defaults are the name "Unbenannt", no real file name, unmodified, and no GUI data.
    SoundDoc doc;
    EXPECT_EQ(doc.fileName(), "Unbenannt");
    EXPECT_FALSE(doc.hasRealFileName());
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.guiData().isValid());

    QSignalSpy names(&doc, &AbstractDoc::si_nameChanged);
    QSignalSpy modified(&doc, &AbstractDoc::si_modifiedChanged);

    // Setting the values the document already holds emits nothing.
    doc.setFileName("Unbenannt");
    doc.setHasRealFileName(false);
    doc.setModified(false);
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(modified.count(), 0);

    // The repeated calls emit nothing, so the count of two is one signal from the new file name
    // and one from the real-name flag, which signals the same name change.
    doc.setFileName("/music/song.mrvnp");
    doc.setFileName("/music/song.mrvnp");
    doc.setHasRealFileName(true);
    doc.setHasRealFileName(true);
    EXPECT_EQ(names.count(), 2);

    // Of true, true and false only the two changes are signalled, and each carries the new state
    // as its argument.
    doc.setModified(true);
    doc.setModified(true);
    doc.setModified(false);
    ASSERT_EQ(modified.count(), 2);
    EXPECT_EQ(modified.at(0).at(0).toBool(), true);
    EXPECT_EQ(modified.at(1).at(0).toBool(), false);

    doc.setGuiData(QVariant(42));
    EXPECT_EQ(doc.guiData().toInt(), 42);
}

TEST(AbstractDocState, TitleShowsTheFileNameOfARealPathAndAnyOtherNameAsItIs)
{
    // Until the real-name flag is set, the whole name is shown as it is, even when it looks like a
    // path; after that only the file name part is shown.
    SoundDoc doc;
    EXPECT_EQ(doc.title(), "Unbenannt");
    doc.setFileName("/music/folder/song.mrvnp");
    EXPECT_EQ(doc.title(), "/music/folder/song.mrvnp");
    doc.setHasRealFileName(true);
    EXPECT_EQ(doc.title(), "song.mrvnp");
}
