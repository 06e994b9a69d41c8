/*
 * Builds the settings dialog and moves values between its controls and an EnvDialogValues:
 * FormShow loads them at the end of the constructor, RbButton1Click collects them again and closes
 * the dialog only when the save succeeds. List settings travel as combo box indexes, so an item's
 * position is its value. The connection test and the terminal download work on the text now in the
 * fields, saved or not. The editor buttons check a screen right first, then open their form by
 * name through the form registry.
 */
#include "core/forms/ENV.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSqlQuery>

#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "core/session/Rights.h"
#include "core/settings/EnvSettings.h"
#include "core/settings/TerminalDownload.h"
#include "platform/OdbcStore.h"
#include "platform/ProfileFile.h"

namespace {

// An item's index is its port number: 0 is first, 1 is COM1 and, with the default count, 20 is
// COM20. Items a caller appends start at count + 1.
QStringList comList(const QString& first, int count = 20) {
    QStringList items{first};
    for (int i = 1; i <= count; ++i) items << QStringLiteral("COM%1").arg(i);
    return items;
}

// The parent owns the box. Its first item is selected until FormShow sets the loaded index.
QComboBox* combo(QWidget* parent, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

}  // namespace

// A variable that is set but empty counts as unset, and the file is read instead. The file is
// loaded anew on each such call, so a changed entry counts without a restart.
QString DefaultDbServer() {
    const QString fromEnv = qEnvironmentVariable("QUORIN_DEFAULT_DB_SERVER");
    if (!fromEnv.isEmpty()) return fromEnv;
    ProfileFile file(AppPath + QStringLiteral("config/dblogin"));
    file.load();
    return file.readString(QStringLiteral("Login"), QStringLiteral("DefaultServer"));
}

TfmENV::TfmENV(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmENV"));
    setWindowTitle(QStringLiteral("환경설정"));
    setFixedSize(808, 644);
    PC = new QTabWidget(this);
    PC->setGeometry(8, 8, 792, 560);

    // The page has no parent yet: addTab hands it to the tab widget, and the controls, being
    // children of the page, go with it.
    auto* user = new QWidget;
    auto* ul = new QGridLayout(user);
    ComboBox1 = combo(user, comList(QStringLiteral("LPT")));
    ComboBox2 = combo(user, {QStringLiteral("SERIAL-9600"), QStringLiteral("KM1000/3000"),
                             QStringLiteral("POVI"), QStringLiteral("115200BPS-EPSON/ELLIX"),
                             QStringLiteral("KS(7800i)"), QStringLiteral("*SRP-350*")});
    QStringList readers = comList(QStringLiteral("사용않함"));
    // These two follow COM20 and so are indexes 21 and 22. A larger port count would shift them
    // and change what an already saved index selects.
    readers << QStringLiteral("도시바ST-71") << QStringLiteral("도시바ST-A10");
    ComboBox3 = combo(user, readers);
    ComboBox4 = combo(user, comList(QStringLiteral("사용않함")));
    ComboBox5 =
        combo(user, {QStringLiteral("글라디우스"), QStringLiteral("2라인"), QStringLiteral("1라인"),
                     QStringLiteral("NNP"), QStringLiteral("TOSHIBA"), QStringLiteral("NNP1500"),
                     QStringLiteral("VPS-9900"), QStringLiteral("WISE-200")});
    ComboBox6 = combo(user, comList(QStringLiteral("사용않함")));
    ComboBox7 = combo(
        user, {QStringLiteral("TVS-9000"), QStringLiteral("TVS-9010"), QStringLiteral("TVS-9020")});
    CheckBox1 = new QCheckBox(QStringLiteral("신용카드 보관용 출력"), user);
    CheckBox8 = new QCheckBox(QStringLiteral("사무실 보관용 출력"), user);
    CheckBox7 = new QCheckBox(QStringLiteral("서명패드 무조건  서명하기"), user);
    Edit5 = new QLineEdit(user);
    Edit5->setMaxLength(1);
    CheckBox5 = new QCheckBox(QStringLiteral("금전통열기 패스워드 입력"), user);
    CheckBox2 = new QCheckBox(QStringLiteral("영수증출력시 현금보관함 열기"), user);
    CheckBox6 = new QCheckBox(QStringLiteral("보조모니터 표시 (800 * 480 )"), user);
    Edit6 = new QLineEdit(user);
    BitBtn2 = new QPushButton(QStringLiteral("신용다운로드"), user);
    BitBtn3 = new QPushButton(QStringLiteral("상품배치"), user);
    BitBtn4 = new QPushButton(QStringLiteral("사용자관리"), user);
    BitBtn5 = new QPushButton(QStringLiteral("상품관리"), user);
    int row = 0;
    // row is captured by reference: the label takes the current row, and row++ moves on only as
    // the field is placed beside it.
    auto addRow = [&](const QString& caption, QWidget* w) {
        ul->addWidget(new QLabel(caption, user), row, 0);
        ul->addWidget(w, row++, 1);
    };
    addRow(QStringLiteral("영수증프린터"), ComboBox1);
    addRow(QStringLiteral("기종"), ComboBox2);
    addRow(QStringLiteral("시리얼리더기"), ComboBox3);
    addRow(QStringLiteral("고객표시장치"), ComboBox4);
    addRow(QStringLiteral("타입"), ComboBox5);
    addRow(QStringLiteral("서명/핀 패드"), ComboBox6);
    addRow(QStringLiteral("TORVI기종"), ComboBox7);
    addRow(QStringLiteral("영수증하단여백"), Edit5);
    addRow(QStringLiteral("시리얼번호"), Edit6);
    int r2 = 0;
    // The third column counts its own rows, 0 to 9. The order of this list, not the numbers in the
    // names, is the order on the page.
    for (QWidget* w :
         std::initializer_list<QWidget*>{CheckBox1, CheckBox8, CheckBox7, CheckBox5, CheckBox2,
                                         CheckBox6, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        ul->addWidget(w, r2++, 2);
    PC->addTab(user, QStringLiteral(" [  사용자설정 ] "));

    auto* admin = new QWidget;
    auto* al = new QFormLayout(admin);
    Edit1 = new QLineEdit(admin);
    Edit1->setMaxLength(5);
    Edit2 = new QLineEdit(admin);
    // Room for the longest dotted IPv4 address: four groups of three digits and three dots.
    // setText cuts longer text to this length too.
    Edit2->setMaxLength(15);
    Edit3 = new QLineEdit(admin);
    Edit3->setMaxLength(5);
    Edit4 = new QLineEdit(admin);
    Edit4->setMaxLength(10);
    BitBtn1 = new QPushButton(QStringLiteral("연결확인"), admin);
    CheckBox3 = new QCheckBox(QStringLiteral("현금버튼 사용"), admin);
    CheckBox4 = new QCheckBox(QStringLiteral("날짜변경 메세지 표시않함"), admin);
    al->addRow(QStringLiteral("POS번호"), Edit1);
    al->addRow(QStringLiteral("DB주소"), Edit2);
    al->addRow(QStringLiteral("회사코드"), Edit3);
    al->addRow(QStringLiteral("매장코드"), Edit4);
    al->addRow(QString(), BitBtn1);
    al->addRow(QString(), CheckBox3);
    al->addRow(QString(), CheckBox4);
    PC->addTab(admin, QStringLiteral(" [ 관리설정 ] "));

    RbButton1 = new QPushButton(QStringLiteral("저장후닫기"), this);
    RbButton1->setGeometry(500, 584, 140, 44);
    RbButton2 = new QPushButton(QStringLiteral("취 소"), this);
    RbButton2->setGeometry(650, 584, 140, 44);

    connect(RbButton1, &QPushButton::clicked, this, &TfmENV::RbButton1Click);
    // Cancel goes straight to reject, so edits are dropped without a save.
    connect(RbButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmENV::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmENV::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfmENV::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfmENV::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TfmENV::BitBtn5Click);
    // Comes last because it writes into the controls made above and picks the first page.
    FormShow();
}

// Centred at each show rather than once in the constructor, so the dialog follows the main
// window's present place. The fixed size makes its width and height valid before it is visible.
void TfmENV::showEvent(QShowEvent* e) {
    CenterOnMainWindow(this);
    QDialog::showEvent(e);
}

// An index that has no item leaves its box without a selection, which reads back as -1. Edit6 is
// left alone: its text serves the download, not the loaded values.
void TfmENV::FormShow() {
    const EnvDialogValues v = LoadEnvDialogValues();
    ComboBox1->setCurrentIndex(v.RECPRT);
    ComboBox2->setCurrentIndex(v.optRecType);
    ComboBox3->setCurrentIndex(v.Serial);
    ComboBox4->setCurrentIndex(v.DSP);
    ComboBox5->setCurrentIndex(v.DspType);
    ComboBox6->setCurrentIndex(v.SignPadNO);
    ComboBox7->setCurrentIndex(v.TorviSignStr);
    CheckBox1->setChecked(v.CreditPrn1);
    CheckBox8->setChecked(v.CreditPrn2ST);
    CheckBox7->setChecked(v.useSignPadOnly);
    CheckBox5->setChecked(v.useCashDrawPwd);
    CheckBox2->setChecked(v.AutoOpenDrawer);
    CheckBox6->setChecked(v.useDualMonitor);
    CheckBox3->setChecked(v.useCashButton);
    CheckBox4->setChecked(v.DspChangeDate);
    Edit5->setText(v.RecBotCnt);
    Edit1->setText(v.PosNo);
    Edit2->setText(v.DBIP);
    Edit3->setText(v.CompCode);
    Edit4->setText(v.gmzno);
    PC->setCurrentIndex(0);
}

// The reverse of FormShow, control for control. A new setting needs its line in both, or a save
// hands over whatever a fresh EnvDialogValues holds for it.
void TfmENV::RbButton1Click() {
    EnvDialogValues v;
    v.RECPRT = ComboBox1->currentIndex();
    v.optRecType = ComboBox2->currentIndex();
    v.Serial = ComboBox3->currentIndex();
    v.DSP = ComboBox4->currentIndex();
    v.DspType = ComboBox5->currentIndex();
    v.SignPadNO = ComboBox6->currentIndex();
    v.TorviSignStr = ComboBox7->currentIndex();
    v.CreditPrn1 = CheckBox1->isChecked();
    v.CreditPrn2ST = CheckBox8->isChecked();
    v.useSignPadOnly = CheckBox7->isChecked();
    v.useCashDrawPwd = CheckBox5->isChecked();
    v.AutoOpenDrawer = CheckBox2->isChecked();
    v.useDualMonitor = CheckBox6->isChecked();
    v.useCashButton = CheckBox3->isChecked();
    v.DspChangeDate = CheckBox4->isChecked();
    v.RecBotCnt = Edit5->text();
    v.PosNo = Edit1->text();
    v.DBIP = Edit2->text();
    v.CompCode = Edit3->text();
    v.gmzno = Edit4->text();
    QString refusal;
    if (SaveEnvDialogValues(v, &refusal)) {
        accept();
        return;
    }
    // The refusal of a bad code was shown by the writer; a failed write is
    // reported here and the dialog stays open.
    if (refusal.isEmpty()) ShowMsgBox(QStringLiteral("설정파일을 저장할 수 없습니다."), kMsgNotice);
}

// Runs in steps: configuration, data source, connection, then the store lookup; a failure in the
// first or third ends the test. Success is reported as soon as the connection opens, so a wrong
// company or store code shows up as a second message.
void TfmENV::BitBtn1Click() {
    const QString error = QStringLiteral(
        "데이타베이스 접근할 수 없습니다.\r데이타베이스연결 설정을 다시하시거나\r재부팅 후 다시 "
        "시도하십시요.");
    const QString address = Edit2->text();
    QString loginRefusal;
    // Engine and login come from StoreDbConfig; the address and the two codes come from the
    // fields.
    DbConfig config = StoreDbConfig(&loginRefusal);
    if (!loginRefusal.isEmpty()) {
        ShowMsgBox(loginRefusal, kMsgNotice);
        return;
    }
    // Postgres takes the typed address as its host. For another engine the address goes only into
    // the data source written below.
    if (config.engine == DbEngine::Postgres) config.host = address;
    // The data source is registered for the typed address as at start-up;
    // the installation's default server gets the second database name.
    const QString database = (!DefaultDbServer().isEmpty() && address == DefaultDbServer())
                                 ? QStringLiteral("KALDRA2")
                                 : QStringLiteral("KALDRA");
    // Written before the connection is tried, so the entry holds the typed address whatever the
    // outcome. With no default server known the name is KALDRA, even for an empty address: the
    // isEmpty check keeps two empty texts from counting as a match.
    WriteOdbcDataSource(AppPath, address, config.user, SqlDriverName(config.engine), database);
    Db test(QStringLiteral("QUORIN_ENV_TEST"));
    if (!test.open(config)) {
        ShowMsgBox(error, kMsgNotice);
        return;
    }
    ShowMsgBox(QStringLiteral("연결되었습니다."), kMsgNotice);
    bool ok = false;
    QSqlQuery q = test.exec(
        QStringLiteral(" SELECT * FROM W_GMZ WHERE COMPNO = :COMPNO AND GMZNO = :GMZNO "),
        {{QStringLiteral("COMPNO"), Edit3->text()}, {QStringLiteral("GMZNO"), Edit4->text()}}, &ok);
    // A failed query and an empty result are told apart: the first gets the general database
    // message, the second names the codes as the cause. A match adds no message.
    if (!ok) {
        ShowMsgBox(error, kMsgNotice);
    } else if (!q.next()) {
        ShowMsgBox(QStringLiteral("해당 회사코드와 매장코드가 일치하는 정보가 없습니다."),
                   kMsgNotice);
    }
    // Lets go of the result before its connection is closed: Qt wants no query still holding on to
    // a connection that is being shut down.
    q = QSqlQuery();
    test.close();
}

void TfmENV::BitBtn2Click() {
    // Uses the serial number and store code as they stand in the fields. The serial field changes
    // only when a new number was received; otherwise the typed one stays.
    const DownloadResult r = RunTerminalDownload(Edit6->text(), Edit4->text());
    if (r.serialReceived) Edit6->setText(r.newSerial);
}

void TfmENV::BitBtn3Click() {
    // Without the right the click ends here. The result of OpenRegisteredForm is not looked at, so
    // when no opener is registered the click has no further effect.
    if (!CheckScreenRight(QStringLiteral("40142"))) return;
    OpenRegisteredForm(QStringLiteral("TfmProdLayer"), this);
}

void TfmENV::BitBtn4Click() {
    // The right has to be checked before the opener runs, since the opener is handed only the
    // owner window and nothing about rights.
    if (!CheckScreenRight(QStringLiteral("40027"))) return;
    OpenRegisteredForm(QStringLiteral("TfmUser"), this);
}

void TfmENV::BitBtn5Click() {
    if (!CheckScreenRight(QStringLiteral("40042"))) return;
    OpenRegisteredForm(QStringLiteral("TfrmBuy"), this);
}
