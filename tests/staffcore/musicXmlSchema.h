#pragma once
// Validation of MusicXML files against the published MusicXML 4.0 schema with xmllint, for every
// test program that writes MusicXML.

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace musicXmlSchema {

// The schema folder: MRV_MUSICXML_SCHEMA_DIR, else beside the repository (or beside the folder
// of work trees). Tests skip when it holds no musicxml.xsd.
inline QString schemaDir()
{
    const QString env = qEnvironmentVariable("MRV_MUSICXML_SCHEMA_DIR");
    if (!env.isEmpty())
        return env;
    for (const char* up : {"/../shared/musicxml-4.0", "/../../shared/musicxml-4.0"}) {
        const QString dir = QStringLiteral(MRV_SOURCE_DIR) + up;
        if (QFileInfo::exists(dir + "/musicxml.xsd"))
            return dir;
    }
    return QStringLiteral(MRV_SOURCE_DIR "/../shared/musicxml-4.0");
}

inline bool schemaFound() { return QFileInfo::exists(schemaDir() + "/musicxml.xsd"); }

// Validates a file against the schema; an empty result means valid.
inline QString schemaErrors(const QString& file)
{
    const QString dir = schemaDir();
    QProcess xmllint;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XML_CATALOG_FILES", dir + "/catalog.xml");
    xmllint.setProcessEnvironment(env);
    xmllint.start("xmllint", {"--noout", "--nonet", "--schema", dir + "/musicxml.xsd", file});
    if (!xmllint.waitForFinished(60000))
        return "xmllint did not finish";
    if (xmllint.exitStatus() != QProcess::NormalExit || xmllint.exitCode() != 0)
        return QString::fromLocal8Bit(xmllint.readAllStandardError());
    return QString();
}

} // namespace musicXmlSchema
