#pragma once
// The add-playlist form behind its screen: the fields and their checks, the draft kept across
// restarts (never the password), Xtream Codes link detection, file import and the connect with
// its outcomes. Failures reach the screen as signals; nothing is thrown into QML.

#include "models.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

#include <array>
#include <memory>

class AppState;
class DraftWriter;
class PlaylistException;

class AddPlaylistController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool xtreamMode READ xtreamMode WRITE setXtreamMode NOTIFY xtreamModeChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString server READ server WRITE setServer NOTIFY serverChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString m3uLink READ m3uLink WRITE setM3uLink NOTIFY m3uLinkChanged)
    Q_PROPERTY(QString epgLink READ epgLink WRITE setEpgLink NOTIFY epgLinkChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY passwordHiddenChanged)

    // Field errors, empty when the field is fine; set by connectPlaylist(), cleared by an edit.
    Q_PROPERTY(QString serverError READ serverError NOTIFY errorsChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString m3uLinkError READ m3uLinkError NOTIFY errorsChanged)
    Q_PROPERTY(QString epgLinkError READ epgLinkError NOTIFY errorsChanged)

    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(bool hasPickedFile READ hasPickedFile NOTIFY pickedFileChanged)
    Q_PROPERTY(QString pickedFileName READ pickedFileName NOTIFY pickedFileChanged)
    Q_PROPERTY(int pickedFileEntries READ pickedFileEntries NOTIFY pickedFileChanged)
    // The M3U link is an Xtream Codes get.php link (never while a file is picked).
    Q_PROPERTY(bool hasXtreamLink READ hasXtreamLink NOTIFY xtreamLinkChanged)
    Q_PROPERTY(bool xtreamLinkRisky READ xtreamLinkRisky NOTIFY xtreamLinkChanged)
    Q_PROPERTY(bool inboxAvailable READ inboxAvailable CONSTANT)
    // Where the import dialog opens: the user's Downloads folder, else the home folder.
    Q_PROPERTY(QUrl importFolder READ importFolder CONSTANT)

public:
    // Works on the state AppScope hands out; the draft is restored at once.
    explicit AddPlaylistController(QObject *parent = nullptr);
    ~AddPlaylistController() override;

    bool xtreamMode() const { return _xtreamMode; }
    void setXtreamMode(bool xtream);
    QString name() const { return text(Field::name); }
    void setName(const QString &value) { setText(Field::name, value); }
    QString server() const { return text(Field::server); }
    void setServer(const QString &value) { setText(Field::server, value); }
    QString username() const { return text(Field::username); }
    void setUsername(const QString &value) { setText(Field::username, value); }
    QString password() const { return text(Field::password); }
    void setPassword(const QString &value) { setText(Field::password, value); }
    QString m3uLink() const { return text(Field::m3uLink); }
    void setM3uLink(const QString &value) { setText(Field::m3uLink, value); }
    QString epgLink() const { return text(Field::epgLink); }
    void setEpgLink(const QString &value) { setText(Field::epgLink, value); }
    bool passwordHidden() const { return _passwordHidden; }
    void setPasswordHidden(bool hidden);

    QString serverError() const { return error(Field::server); }
    QString usernameError() const { return error(Field::username); }
    QString passwordError() const { return error(Field::password); }
    QString m3uLinkError() const { return error(Field::m3uLink); }
    QString epgLinkError() const { return error(Field::epgLink); }

    bool busy() const { return _busy; }
    bool importing() const { return _importing; }
    bool hasPickedFile() const { return _pickedFile.has_value(); }
    QString pickedFileName() const { return _pickedFile ? _pickedFile->name : QString(); }
    int pickedFileEntries() const { return _pickedFile ? int(_pickedFile->channelCount) : 0; } // files stop at 1 GiB
    bool hasXtreamLink() const { return xtreamLink().has_value(); }
    bool xtreamLinkRisky() const;
    static QUrl importFolder();
    bool inboxAvailable() const;

    // Checks the fields of the current mode; when they pass, connects (busy meanwhile) and ends
    // with connected(), message() or m3uFailed(). Ignored while busy or importing.
    Q_INVOKABLE void connectPlaylist();
    // Fills server, username and password from the Xtream Codes link and switches to that mode.
    Q_INVOKABLE void useXtreamLogin();
    // Imports what the open-file dialog picked; a link that is no local file cannot be opened.
    Q_INVOKABLE void importFile(const QUrl &picked);
    // Forgets the picked file (and deletes its unused copy): the link field comes back.
    Q_INVOKABLE void removeFile();
    // Puts the note of the last M3U failure on the clipboard.
    Q_INVOKABLE void copyProviderNote();

    // Where imported copies go; tests point it at a folder of their own.
    void setImportFolder(const QString &folder) { _importFolder = folder; }
    // A draft change is still on its way to the storage.
    Q_INVOKABLE bool savingDraft() const;

signals:
    void xtreamModeChanged();
    void nameChanged();
    void serverChanged();
    void usernameChanged();
    void passwordChanged();
    void m3uLinkChanged();
    void epgLinkChanged();
    void passwordHiddenChanged();
    void errorsChanged();
    void busyChanged();
    void importingChanged();
    void pickedFileChanged();
    void xtreamLinkChanged();

    // A short notice for the snack bar.
    void message(const QString &text);
    // The playlist is stored and active; `notice` (empty or the Xtream Codes fallback) is shown
    // for 10 seconds while the home screen opens.
    void connected(const QString &notice);
    // An M3U playlist failed: the dialog's text, whether it offers Xtream Codes login, and the
    // note for the provider (empty when the failure has no details).
    void m3uFailed(const QString &text, bool offerXtream, const QString &providerNote);

private:
    enum class Field { name, server, username, password, m3uLink, epgLink, count };

    QString text(Field field) const { return _texts[size_t(field)]; }
    QString error(Field field) const { return _errors[size_t(field)]; }
    using FieldTexts = std::array<QString, size_t(Field::count)>;

    // Stores a field's text and announces it; false when it was the same.
    bool assign(Field field, const QString &value);
    // assign() from the screen: saves the draft too.
    void setText(Field field, const QString &value);
    void setErrors(const FieldTexts &errors);
    bool validate();
    PlaylistConfig config() const;

    std::optional<XtreamLinkDetails> xtreamLink() const;
    void restoreDraft();
    void saveDraft();
    void setBusy(bool busy);
    void setImporting(bool importing);
    void adoptFile(const ImportedPlaylist &file);
    void dropPickedFile();
    void showM3uError(const PlaylistException &failure);

    static QCoro::Task<void> runConnect(QPointer<AddPlaylistController> self, QPointer<AppState> state,
                                        std::shared_ptr<DraftWriter> drafts, PlaylistConfig config);
    static QCoro::Task<void> runImport(QPointer<AddPlaylistController> self, QString path, QString folder);

    QPointer<AppState> _state;
    std::shared_ptr<DraftWriter> _drafts;
    FieldTexts _texts;
    FieldTexts _errors;
    bool _xtreamMode = true;
    bool _passwordHidden = true;
    bool _busy = false;
    bool _importing = false;
    std::optional<ImportedPlaylist> _pickedFile;
    bool _pickedFileStored = false; // a stored playlist refers to the copy: keep it
    QString _providerNote;
    QString _importFolder;
};
