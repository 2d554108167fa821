#pragma once
// The new-project dialog without its widgets: a project name and the folder of the project
// file give the derived path "<folder>/<filtered name>", which is the project's result
// folder and, with ".vtp", its project file. OK replaces the program's batch project by a
// new one without jobs, creates the result folder and writes the project file.
//
// What OK refuses: a name that leaves no letter or digit once filtered (the folder itself
// would become the result folder and ".vtp" a hidden file) keeps OK disabled; a folder
// that cannot be made or a file that cannot be written is reported, and then the dialog
// stays open and neither the program's project nor the settings change.

#include <QString>
#include <functional>

namespace hvx {

class ErrorPrompt;
struct ProgramContext;

class frmBatchProjektPresenter {
public:
    // `context` and `prompt` must outlive the presenter.
    frmBatchProjektPresenter(ProgramContext& context, ErrorPrompt& prompt);

    // Opening: the folder from the settings, a free name proposed for it.
    void Form_Load();
    QString text(int group, int nr) const; // catalogue text in the program language

    QString Name() const { return m_name; }
    void setName(const QString& name);
    QString Pfad() const { return m_pfad; }
    void setPfad(const QString& folder);
    // What lblFileName shows: the derived path.
    QString FileNameText() const { return m_derived; }
    bool OKEnabled() const;

    // OK: true when the dialog closes (the new project is in place).
    bool cmdOK_Click();

    // Keeps the characters a project's file and folder names may hold: A-Z, 0-9 in either
    // case, "Ä", "Ö", "Ü", "ß" in either case, "_", "-", ".", "!" and blanks; drops the rest.
    static QString FilterFileName(const QString& name);
    // word + " " + the first n from 1 for which "<folder>/<word> <n>.vtp" does not exist.
    static QString GetFreeName(const QString& folder, const QString& word);
    // The derived path of `folder` and `name` (see the header comment).
    static QString DerivedPath(const QString& folder, const QString& name);

    // Called after the name, the folder or the derived path changed.
    std::function<void()> changed;

private:
    void FillPfad();

    ProgramContext& m_ctx;
    ErrorPrompt& m_prompt;
    QString m_name, m_pfad, m_derived;
};

} // namespace hvx
