/*
 * Declares one form class that keeps its widgets as public pointers and its last query and result
 * as private state. By their signatures, criteria() hands out the search conditions as a value,
 * openQuery() takes a MemberQuery and answers with a bool, and showMember() and panelMember() pass
 * a Member between the record side and the panel side. Grid columns and result columns are
 * numbered separately, so m_gridSource has to be read together with m_result.
 */
#pragma once
// TfrmGg: the store's members: search with totals, the member panel for
// adding and editing, delete, birthday search, detail view and the export.
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "backoffice/MemberSearch.h"
#include "backoffice/Members.h"
#include "core/forms/STD.h"

class TfrmGg : public TfrmSTD {
    Q_OBJECT
public:
    explicit TfrmGg(QWidget* parent = nullptr);

    // Search panel
    QRadioButton *RadioButton17, *RadioButton18;
    QComboBox *cboGgGubun, *ComboBox9, *ComboBox8, *ComboBox6;
    QCheckBox* CheckBox3;
    QCheckBox *chkName, *chkMobile, *chkEmail, *chkAddr, *chkTel;
    QCheckBox *chkNujuk, *chkVisit, *chkAvail, *chkJoin, *chkCard, *chkLast, *chkCar;
    QLineEdit *edName, *edMobile, *edEmail, *edAddr, *edTel, *edCard;
    QLineEdit *edNujukFrom, *edNujukTo, *edVisitFrom, *edVisitTo, *edAvailFrom, *edAvailTo,
        *edJoinFrom, *edJoinTo;
    QLineEdit *edColor1, *edColor2, *edColor3;
    QWidget* Panel2;
    QCheckBox *CheckBox2, *CheckBox4, *CheckBox5;
    QLineEdit *edPeriodFrom, *edPeriodTo, *edCountFrom, *edCountTo, *edSumFrom, *edSumTo;
    QPushButton *sb1, *SpeedButton40;
    // Result
    QTableWidget* DBGrid1;
    QLabel *lCount, *lVisits, *lAvail, *lAccum;
    QPushButton *sb2, *sb3, *sb4, *sb5, *sb6, *sb9, *sb10, *sbClose;
    QCheckBox* chkDetail;
    QWidget* Panel13;
    QLineEdit *dtRegNo, *dtEmail, *dtPost, *dtName, *dtTel, *dtAddr;
    // Member panel
    QWidget* pnlGg1;
    QLineEdit *MaskEdit1, *MaskEdit2, *edGgName, *MaskEdit3, *MaskEdit4, *edGgTel, *edGgHp,
        *edGgEmail;
    QLineEdit *edCarNo, *MaskEdit5, *MaskEdit6, *edPostLine, *edGgAddr, *edMemo;
    QLabel* lGender;
    QComboBox *cboBirthGb, *cboKind;
    QPushButton *SpeedButton3, *sbP3, *sbPClose;
    // Birthday panel
    QWidget* pnlBirth;
    QRadioButton *rbToday, *rbMonth, *rbDay, *rbPickMonth;
    QLineEdit* MaskEdit7;
    QComboBox* cboMonth;
    QPushButton *BitBtn11, *sbBirthClose;

    void btnSearchClick();
    void Query1AfterOpen();
    void NewMemberClick();
    void ClearMemberPanel();
    void SpeedButton3Click();
    void MaskEdit2Enter();
    int LoadMemberByNumber(const QString& number);
    void DBGrid1DblClick();
    void SaveMember(bool isNew);
    void BitBtn4Click();
    void BitBtn11Click();
    void DBGrid1CellClick();
    void ResidentEnter();
    void BirthdayEnter();
    void TelephoneExit();
    void PrintClick();
    void ExportClick();
    // The export itself, to a file; false with the notice on failure.
    bool ExportMembers(const QString& path);

    // Returns a reference to the form's own result, not a copy: it shows whatever m_result holds
    // at the time and dies with the form, so a caller that needs it longer must copy it.
    const backoffice::MemberResult& result() const { return m_result; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    backoffice::MemberCriteria criteria() const;
    bool openQuery(const backoffice::MemberQuery& q, bool totals);
    void showMember(const backoffice::Member& m);
    backoffice::Member panelMember() const;
    int currentRow() const;
    void fillShownRows();
    bool dragPanel(QWidget* panel, QEvent* event);
    QList<QWidget*> m_panelFields;
    // Both maps are keyed by widget pointer and own nothing. A lookup with value() for a widget
    // that has no entry gives a null pointer, which has to be checked before use.
    QHash<QWidget*, QWidget*> m_enterNext, m_escBack;
    QPoint m_dragFrom;  // where the birthday panel was taken, relative to it
    backoffice::MemberResult m_result;
    // The position in the list is the grid column and the value is the result column: if entry 2
    // holds 5, grid column 2 belongs to column 5 of m_result. Changing the grid's columns means
    // changing this list too.
    QList<int> m_gridSource;  // per grid column, its column in m_result
    // Null until it is assigned, so a comparison with a watched object cannot match before then.
    QWidget* m_gridViewport = nullptr;
    backoffice::MemberQuery m_query;
    bool m_newMode = true;  // sbP3's tag
};
