#pragma once
// The program-wide options that are not sound settings. The application object keeps one record,
// reads it at start and writes it back; the options dialog edits a copy.

class QSettings;
class QString;

class AppConfig
{
public:
    // A second start runs as its own instance; when false it hands its file to the running one.
    bool allowSeveralInstances = true;
    // Network requests use the system's proxy configuration.
    bool useSystemProxy = false;
    // useSystemProxy as it was read at start: the running program's proxy policy follows this
    // one, so a changed option takes effect at the next start. Never stored.
    bool useSystemProxyAtStart = false;

    // Writes or reads the record in the subgroup `group` of the settings' current group. A key is
    // written only when its value differs from the default or the key is already there, so an
    // option the user never changed leaves no trace. Reading starts from the defaults; values
    // that are missing or not booleans keep them.
    void serialize(QSettings* settings, const QString& group, bool write);

    bool operator==(const AppConfig& other) const;
    bool operator!=(const AppConfig& other) const { return !(*this == other); }
};
