// Makes the PDF manual from the help pages when the program is built: the pages of the help
// project (.qhp) in the order of its file list, each from a new page, laid out by Qt's text
// document in the pages' own style sheet and written by Qt's PDF writer.
//
// Usage: makeManualPdf PROJECT.qhp PAGES_FOLDER OUT.pdf
// Runs without a display (QT_QPA_PLATFORM=offscreen); fonts come from the system.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "makeManualPdf: %s\n", qPrintable(message));
    return 1;
}

bool readText(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

// The HTML pages the help project lists, in its order; the style sheet separately.
bool projectFiles(const QString& qhp, QStringList& pages, QString& styleSheet, QString& error)
{
    QFile file(qhp);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(qhp, file.errorString());
        return false;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("file"))
            continue;
        const QString name = xml.readElementText();
        if (name.endsWith(QLatin1String(".html")))
            pages << name;
        else if (name.endsWith(QLatin1String(".css")))
            styleSheet = name;
    }
    if (xml.hasError()) {
        error = QStringLiteral("%1: %2").arg(qhp, xml.errorString());
        return false;
    }
    if (pages.isEmpty()) {
        error = QStringLiteral("%1 lists no help pages").arg(qhp);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: makeManualPdf PROJECT.qhp PAGES_FOLDER OUT.pdf"));
    const QDir pagesDir(args[2]);

    QStringList pages;
    QString styleSheetName;
    QString error;
    if (!projectFiles(args[1], pages, styleSheetName, error))
        return fail(error);

    QTextDocument doc;
    doc.setMetaInformation(QTextDocument::DocumentUrl, QUrl::fromLocalFile(pagesDir.absolutePath() + QLatin1Char('/')).toString());
    QString styleSheet;
    if (!styleSheetName.isEmpty() && !readText(pagesDir.filePath(styleSheetName), styleSheet))
        return fail(QStringLiteral("cannot read %1").arg(pagesDir.filePath(styleSheetName)));
    doc.setDefaultStyleSheet(styleSheet);

    QTextCursor cursor(&doc);
    for (int i = 0; i < pages.size(); ++i) {
        QString html;
        if (!readText(pagesDir.filePath(pages[i]), html))
            return fail(QStringLiteral("cannot read %1").arg(pagesDir.filePath(pages[i])));
        if (i > 0) {
            QTextBlockFormat newPage;
            newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(newPage);
        }
        cursor.insertHtml(html);
    }

    const QString out = args[3];
    QFile::remove(out);
    {
        QPdfWriter writer(out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("morvane notara – Handbuch"));
        writer.setCreator(QStringLiteral("morvane notara"));
        doc.print(&writer);
    }
    if (QFileInfo(out).size() == 0)
        return fail(QStringLiteral("nothing was written to %1").arg(out));
    return 0;
}
