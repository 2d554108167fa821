/*
 * Turns a project name and a folder into one derived path and, on OK, into a result folder and a
 * project file. Both setters end in FillPfad, which recomputes m_derived before it calls the
 * view's callback, so the view reads a path that matches the two inputs. The path and the OK test
 * use the same name filter. cmdOK_Click works from m_derived and touches the program's batch
 * project last, after a separate project has been written to disk.
 */
#include "main/batch/frmBatchProjektPresenter.h"

#include "common/ProgrammName.h"
#include "common/modSprache.h"
#include "main/batch/BatchRunner.h"
#include "main/core/clsBatch.h"
#include "main/core/ProgramContext.h"
#include "main/core/clsParam.h"
#include "platform/Ansi.h"
#include "platform/ErrorPrompt.h"

#include <QFileInfo>

namespace hvx {

namespace {

// Expects a character already in upper case; a lower-case letter fails the range test, so callers
// run UCase first.
bool allowedCapital(QChar c) {
    static const QString kErlaubt = QStringLiteral("ÄÖÜß_-.! ");
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || kErlaubt.contains(c);
}

bool letterOrDigit(QChar c) {
    static const QString kUmlaute = QStringLiteral("ÄÖÜß");
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || kUmlaute.contains(c);
}

// The name part of the derived path: filtered, trimmed, without leading dots, so that no
// name makes the folder itself, its parent or a hidden entry the result.
QString namePart(const QString& name) {
    // For "../a:b" the filter drops the slash and the colon and leaves "..ab"; the dots then go
    // and "ab" remains.
    QString part = frmBatchProjektPresenter::FilterFileName(name.trimmed());
    qsizetype dots = 0;
    while (dots < part.size() && part.at(dots) == u'.') ++dots;
    return part.mid(dots).trimmed();
}

} // namespace

frmBatchProjektPresenter::frmBatchProjektPresenter(ProgramContext& context, ErrorPrompt& prompt)
    : m_ctx(context), m_prompt(prompt) {}

QString frmBatchProjektPresenter::text(int group, int nr) const {
    return modSprache::GetText(group, nr, m_ctx.param.PgmSprache());
}

void frmBatchProjektPresenter::Form_Load() {
    // The folder must be set first, because the search for a free name looks in m_pfad.
    setPfad(m_ctx.param.PfadBatch());
    setName(GetFreeName(m_pfad, text(24, 15)));
}

void frmBatchProjektPresenter::setName(const QString& name) {
    m_name = name;
    FillPfad();
}

void frmBatchProjektPresenter::setPfad(const QString& folder) {
    m_pfad = folder;
    FillPfad();
}

void frmBatchProjektPresenter::FillPfad() {
    m_derived = DerivedPath(m_pfad, m_name);
    if (changed) changed();
}

bool frmBatchProjektPresenter::OKEnabled() const {
    // Tests the filtered name, not the typed one: "-_!" passes the filter but has no letter or
    // digit, so OK stays disabled.
    for (const QChar c : UCase(namePart(m_name)))
        if (letterOrDigit(c)) return true;
    return false;
}

QString frmBatchProjektPresenter::FilterFileName(const QString& name) {
    QString kept;
    // The test runs on the upper-case form, but the character is kept as typed: "a?B" gives "aB".
    for (const QChar c : name)
        if (allowedCapital(UCase(QString(c)).at(0))) kept += c;
    return kept;
}

QString frmBatchProjektPresenter::GetFreeName(const QString& folder, const QString& word) {
    QString base = folder;
    if (!base.endsWith(u'/')) base += u'/';
    int n = 1;
    while (QFileInfo::exists(base + word + u' ' + QString::number(n) + QStringLiteral(".vtp"))) ++n;
    return word + u' ' + QString::number(n);
}

QString frmBatchProjektPresenter::DerivedPath(const QString& folder, const QString& name) {
    QString path = folder.trimmed();
    if (!path.endsWith(u'/')) path += u'/';
    path += namePart(name);
    return path.replace(QLatin1String("//"), QLatin1String("/"));
}

bool frmBatchProjektPresenter::cmdOK_Click() {
    if (!OKEnabled()) return false;
    const QString sprache = m_ctx.param.PgmSprache();
    const bool english = sprache == QLatin1String("EN");
    const QString derived = m_derived.trimmed();
    const QString file = derived + QStringLiteral(".vtp");
    if (QFileInfo::exists(file) &&
        m_prompt.ask(ProgrammName(), text(24, 51), PromptButtons::YesNo, PromptIcon::Exclamation) != PromptAnswer::Yes)
        return false;

    // One filler serves the trial project and the program's own, so both get the same values. The
    // project name stays as typed; the paths carry the filtered one.
    const auto fill = [&](clsBatch& batch) {
        batch.Init();
        batch.setName(m_name);
        batch.setPfad(derived);
        batch.setFileName(file);
    };
    // Folder and file first: the program's project and the settings change only once both
    // are in place.
    if (!BatchRunner::CheckPath(derived)) {
        m_prompt.ask(ProgrammName(),
                     (english ? QStringLiteral("The folder %1 could not be created.")
                              : QStringLiteral("Der Ordner %1 konnte nicht angelegt werden."))
                         .arg(derived),
                     PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    clsBatch fresh;
    fill(fresh);
    QString error;
    if (!fresh.Save(&error, sprache)) {
        m_prompt.ask(ProgrammName(), error, PromptButtons::OK, PromptIcon::Critical);
        return false;
    }
    fill(m_ctx.batch);
    // Remembers the chosen parent folder, not the derived path, so the next Form_Load starts in
    // that folder.
    m_ctx.param.setPfadBatch(m_pfad);
    return true;
}

} // namespace hvx
