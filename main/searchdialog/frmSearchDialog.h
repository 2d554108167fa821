#pragma once
// The search wizard's window: tabs for the three search types, the header band with the
// user's reference, three pages in one place (the search form ctlSuchmaske2, the presearch
// word list, the progress rows of the run), the status line and the button row. It shows
// the state of its frmSearch presenter and forwards every click to it; widgets carry the
// names of the original controls as object names.
//
// The main window's Search command: `if (qint16 l = frmSearchDialog::Run(window, context))
// rebuild the tree with list l selected` — Run opens the dialog modally over the current
// result and names the list that the search added to it.

#include "main/searchdialog/frmSearch.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace hvx {

class SendMail;
class ctlSuchmaske2;
struct ProgramContext;

class frmSearchDialog : public QDialog, private SearchViewPort {
public:
    explicit frmSearchDialog(ProgramContext& context, QWidget* parent = nullptr);
    ~frmSearchDialog() override;

    // Opens the dialog modally over `owner` and returns the number of the list of
    // context.result that a search was handed over to, or 0 when none was (the caller
    // rebuilds its tree with that list selected). `product` is the vendor's web site (the
    // payment dialog's top-up page). `mail` is the main window's mail sending: with it the
    // dialog offers the manual preselection order (while a vendor server is configured).
    static qint16 Run(QWidget* owner, ProgramContext& context, const QString& product = QString(),
                      SendMail* mail = nullptr);

    frmSearch& presenter() { return *m_presenter; }
    // True once Finish handed the hits over.
    bool handedOver() const { return m_presenter->Step == 4 && m_presenter->lError == 0; }
    ctlSuchmaske2* ctlSearch() const { return m_ctlSearch; }

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    MaskModel& mask() override;
    void refresh() override;
    void pump() override;
    void unload() override;
    void installOnline(const QString& product, SendMail* mail = nullptr);
    void buildRunPage(QWidget* page);
    void fitRunRows();
    // The window's height: the design's, or more while the query page's rows need it.
    void keepRowsWhole();
    void buildPresearchPage(QWidget* page);
    void fillPresearch();
    void onPresearchItemChanged(QTreeWidgetItem* item, int column);

    ProgramContext& m_context;
    QTabBar* m_tabs;
    QLabel* m_lblHeader;
    QLabel* m_lblAktenzeichen;
    QLineEdit* m_txtAktenzeichen;
    QStackedWidget* m_pages;
    ctlSuchmaske2* m_ctlSearch;
    QWidget* m_fraPreSearch;
    QTreeWidget* m_lwErgebnis;
    QWidget* m_fraSearch;
    QString m_rowText[6], m_rowTip[6]; // each run row's whole caption and its tool tip
    std::array<QLabel*, 6> m_lblSearch{}, m_lblAnz{}, m_picOK{}, m_picError{};
    QLabel* m_picInUse;
    QLabel* m_lblGesamt;
    QLabel* m_lblAnzGesamt;
    QLabel* m_lblZeit;
    QLabel* m_lblSuche;
    QProgressBar* m_pbSearch;
    QPushButton *m_cmdSaveAsDefault, *m_cmdClearAll, *m_cmdVorauswahl, *m_cmdZurueck, *m_cmdWeiter, *m_cmdCancel;
    std::unique_ptr<frmSearch> m_presenter;
    bool m_syncing = false;
    bool m_unloaded = false;
    size_t m_shownPresearch = size_t(-1);
};

} // namespace hvx
