// The core forms, offscreen: keypad, message box, login pad, launcher
// buttons and the settings confirmation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyle>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>

#include "DataTestSupport.h"
#include "core/MsgBox.h"
#include "core/StoreConnection.h"
#include "core/forms/ENV.h"
#include "core/forms/FormUtil.h"
#include "core/forms/Login.h"
#include "core/forms/Manage.h"
#include "core/forms/Message.h"
#include "core/forms/Numbering.h"
#include "core/forms/Picture.h"
#include "core/forms/StartupWarmUp.h"
#include "core/session/Globals.h"
#include "core/session/Password.h"
#include "core/session/Rights.h"
#include "tests/support/FormFixture.h"

namespace {

using formtest::app;
using formtest::whenModal;

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        m_folder = std::make_unique<datatest::ProgramFolder>();
    }
    void TearDown() override {
        StoreDb().close();
        m_folder.reset();
    }
    std::unique_ptr<datatest::ProgramFolder> m_folder;
};

TEST_F(FormsTest, KeypadEnterBackAndMask) {
    {
        TfmNumbering pad;
        whenModal([&](QWidget*) { pad.SpeedButton37->click(); });
        EXPECT_EQ(pad.exec(), QDialog::Accepted);
        EXPECT_EQ(pad.EnteredText, "");
    }
    {
        TfmNumbering pad;
        whenModal([&](QWidget*) {
            pad.SpeedButton12->click();
            pad.SpeedButton1->click();  // BACK cancels, it does not delete
        });
        EXPECT_EQ(pad.exec(), QDialog::Rejected);
        EXPECT_EQ(pad.Edit1->text(), "1");
    }
    {
        TfmNumbering pad;
        pad.Masked = true;
        whenModal([&](QWidget*) {
            EXPECT_EQ(pad.Edit1->echoMode(), QLineEdit::Password);
            for (QPushButton* b : {pad.SpeedButton12, pad.SpeedButton13, pad.SpeedButton11})
                b->click();
            pad.SpeedButton37->click();
        });
        EXPECT_EQ(pad.exec(), QDialog::Accepted);
        EXPECT_EQ(pad.EnteredText, "120");
    }
    {
        // Letters typed on the keyboard come back as typed; Enter acts as ENTER.
        TfmNumbering pad;
        whenModal([&](QWidget*) {
            pad.Edit1->setText("ab");
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(pad.Edit1, &enter);
        });
        EXPECT_EQ(pad.exec(), QDialog::Accepted);
        EXPECT_EQ(pad.EnteredText, "ab");
    }
}

TEST_F(FormsTest, MessageBoxStylesAndAnswers) {
    InstallMessageBox();
    whenModal([](QWidget* w) {
        auto* m = qobject_cast<TfmMessage*>(w);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->SpeedButton1->isEnabled());
        EXPECT_TRUE(m->SpeedButton2->isEnabled());
        EXPECT_FALSE(m->SpeedButton3->isEnabled());
        EXPECT_EQ(m->lMsg->text(), "계속할까요?");
        m->SpeedButton2->click();
    });
    EXPECT_EQ(ShowMsgBox("계속할까요?", kMsgQuestion), "mrCancel");
    whenModal([](QWidget* w) {
        auto* m = qobject_cast<TfmMessage*>(w);
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->SpeedButton1->isEnabled());
        EXPECT_FALSE(m->SpeedButton2->isEnabled());
        EXPECT_TRUE(m->SpeedButton3->isEnabled());
        m->SpeedButton3->click();
    });
    EXPECT_EQ(ShowMsgBox("알림", kMsgNotice), "mrOK");
    whenModal([](QWidget* w) { w->close(); });  // closed another way
    EXPECT_EQ(ShowMsgBox("닫기", kMsgQuestion), "mrCancel");

    // Lines broken by CR (the messages' own breaks), CR LF or LF show as
    // separate lines; the label would run a bare CR into one line.
    whenModal([](QWidget* w) {
        auto* m = qobject_cast<TfmMessage*>(w);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->lMsg->text(), "첫줄\n둘째줄\n셋째줄\n넷째줄");
        QLabel oneLine(QStringLiteral("첫줄"));
        oneLine.setFont(m->lMsg->font());
        EXPECT_GT(m->lMsg->heightForWidth(325), 3 * oneLine.sizeHint().height());
        m->SpeedButton3->click();
    });
    EXPECT_EQ(ShowMsgBox("첫줄\r둘째줄\r\n셋째줄\n넷째줄", kMsgNotice), "mrOK");
}

TEST(Fonts, SystemNamesMapToNanum) {
    app();
    RegisterProgramFonts();
    // Qt keeps the family names in lower case.
    EXPECT_EQ(QFont::substitutes("굴림체").value(0), "nanumgothiccoding");
    EXPECT_EQ(QFont::substitutes("휴먼옛체").value(0), "nanummyeongjo");
    EXPECT_TRUE(QFont::substitutes("MS Sans Serif").contains("NanumGothic", Qt::CaseInsensitive));
}

// The forms name their fonts by the system's names; the program hands Qt the
// installed family itself, as the font database spells it: a font that has
// the name wins, a stand-in that is not installed is passed over, and a name
// with no stand-ins stays as it is.
TEST(Fonts, AFormsFontNameIsServedByAnInstalledFamily) {
    app();
    RegisterProgramFonts();
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    QFont::insertSubstitution(installed, "NanumGothic");
    QFont::insertSubstitutions("Quorin Test Face", {"No Such Family", "nanumgothic"});
    const struct {
        QString name, family;
    } cases[] = {
        {"굴림체", "NanumGothicCoding"},
        {"휴먼옛체", "NanumMyeongjo"},
        {installed, installed},
        {"Quorin Test Face", "NanumGothic"},
        {"Face Without Stand-ins", "Face Without Stand-ins"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramFontFamily(c.name), c.family) << c.name.toStdString();
        EXPECT_EQ(ProgramFont(c.name, 12, QFont::Bold).family(), c.family);
    }
    QFont::removeSubstitutions(installed);
    QFont::removeSubstitutions("Quorin Test Face");
    // Text in no named font: one Nanum family for Hangul and Latin alike.
    EXPECT_EQ(QApplication::font().family(), "NanumGothic");
    EXPECT_EQ(QFontInfo(ProgramFont("굴림체", 12)).family(), "NanumGothicCoding");
}

// The Korean fonts' syllables fill their whole line: under the program's
// style a row of a list, a tree or a table leaves room above and below them.
TEST(Fonts, RowsOfKoreanTextLeaveRoomAroundTheSyllables) {
    app();
    RegisterProgramFonts();
    const QString before = QApplication::style()->name();
    UseProgramStyle();
    const QFont font(QStringLiteral("굴림체"), 11);
    const QStringList lines{"판매일자 : 2026-12-17", "출력일자 : 2026-12-17 19:31:55"};
    const int ink = QFontMetrics(font).tightBoundingRect(lines.join(QString())).height();
    QListWidget list;
    list.setFont(font);
    list.addItems(lines);
    QTreeWidget tree;
    tree.setFont(font);
    for (const QString& l : lines) new QTreeWidgetItem(&tree, {l});
    QTableWidget table(2, 1);
    table.setFont(font);
    table.verticalHeader()->setFont(font);
    for (int r = 0; r < 2; ++r) table.setItem(r, 0, new QTableWidgetItem(lines[r]));
    for (QWidget* w : {static_cast<QWidget*>(&list), static_cast<QWidget*>(&tree),
                       static_cast<QWidget*>(&table)})
        w->show();
    QApplication::processEvents();
    EXPECT_GE(list.visualItemRect(list.item(0)).height(), ink + 4);
    EXPECT_GE(tree.visualItemRect(tree.topLevelItem(0)).height(), ink + 4);
    EXPECT_GE(table.rowHeight(0), ink + 4);
    QApplication::setStyle(before);
}

TEST(ShapeRegion, RunsOfOpaquePixels) {
    app();
    QImage img(5, 2, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    img.setPixel(1, 0, qRgb(0, 0, 0));
    img.setPixel(2, 0, qRgb(0, 0, 0));
    img.setPixel(4, 1, qRgb(1, 2, 3));
    const QRegion r = MakeShapeRegion(img, Qt::magenta);
    const QList<QRect> expected{QRect(1, 0, 2, 1), QRect(4, 1, 1, 1)};
    EXPECT_EQ(QList<QRect>(r.begin(), r.end()), expected);

    // A picture of another format with runs touching both edges: the region
    // holds exactly the pixels that are not the transparent colour.
    QImage shape(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            shape.setPixel(x, y, (x * 7 + y * 3) % 5 < 2 ? qRgb(255, 0, 255) : qRgb(x, y, 9));
    const QRegion mask = MakeShapeRegion(shape, Qt::magenta);
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            ASSERT_EQ(mask.contains(QPoint(x, y)), (x * 7 + y * 3) % 5 >= 2) << x << "," << y;
    EXPECT_TRUE(MakeShapeRegion(QImage(), Qt::magenta).isEmpty());
}

// The start-up warm-up hands the login its picture decoded ahead: the same
// picture the file gives, once, whether it decoded it itself (a plain JPEG,
// before the application object) or through Qt's readers (any other file); a
// missing file stays missing; a picture of a misleading suffix is still read.
TEST_F(FormsTest, WarmedPicturesAreThePicturesOfTheFiles) {
    ASSERT_TRUE(QDir().mkpath(AppPath + "image"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 200));
    picture.setPixel(3, 4, qRgb(250, 0, 0));
    ASSERT_TRUE(picture.save(AppPath + "image/a.png", "PNG"));
    ASSERT_TRUE(picture.save(AppPath + "image/b.jpg", "PNG"));
    // Colour with edges (the chroma is subsampled) and a grey JPEG.
    QImage photo(161, 97, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 3 % 256, (x + y) % 2 ? 40 : 220, y * 5 % 256));
    ASSERT_TRUE(photo.save(AppPath + "image/c.jpg", "JPG", 92));
    ASSERT_TRUE(
        photo.convertToFormat(QImage::Format_Grayscale8).save(AppPath + "image/d.jpg", "JPG"));
    const QStringList names{"a.png", "b.jpg", "c.jpg", "d.jpg", "missing.jpg"};
    const auto asRead = [](const char* name) {
        return ReadPicture(AppPath + "image/" + name).convertToFormat(QImage::Format_RGB32);
    };
    const auto loaded = [](const char* name) {
        return LoadPicture(name).toImage().convertToFormat(QImage::Format_RGB32);
    };
    {
        StartupWarmUp warmUp(AppPath + "image/", names);
        warmUp.begin();
        EXPECT_EQ(loaded("a.png"), picture);
        EXPECT_EQ(loaded("b.jpg"), picture);
        EXPECT_EQ(loaded("c.jpg"), asRead("c.jpg"));
        EXPECT_EQ(loaded("d.jpg"), asRead("d.jpg"));
        EXPECT_TRUE(LoadPicture("missing.jpg").isNull());
        EXPECT_EQ(loaded("a.png"), picture) << "read again from the file";
    }
    EXPECT_EQ(loaded("b.jpg"), picture);
    {
        // Ended before the application would be there: the worker leaves
        // Qt alone and the end does not wait for a begin().
        StartupWarmUp idle(AppPath + "image/", {"c.jpg"});
        AwaitFontConfiguration();
    }
    AwaitFontConfiguration();
}

namespace {

// A Windows bitmap written byte by byte: bits 24 or 32 a pixel, rows from
// the bottom up unless topDown, each pixel a colour of its place.
QByteArray bitmapFile(int width, int height, int bits, bool topDown) {
    const int stride = (width * bits / 8 + 3) & ~3;
    QByteArray out;
    const auto put = [&out](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.append(char(value >> (8 * i) & 0xFF));
    };
    out.append("BM");
    put(54 + stride * height, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(width, 4);
    put(topDown ? quint32(-height) : quint32(height), 4);
    put(1, 2);
    put(bits, 2);
    put(0, 4);
    put(stride * height, 4);
    put(2835, 4);
    put(3937, 4);
    put(0, 4);
    put(0, 4);
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            put(x * 40 % 256, 1);
            put(y * 60 % 256, 1);
            put((x + y) * 20 % 256, 1);
            if (bits == 32) put(0x80, 1);
        }
        out.append(stride - width * bits / 8, '\0');
    }
    return out;
}

}  // namespace

// The warm-up decodes plain JPEG files and plain 24-bit bitmaps itself,
// before Qt's readers may be used: each comes out as Qt's reader gives it
// (format, pixels and resolution); every other file is left to Qt.
TEST_F(FormsTest, PlainPicturesDecodeAsQtReadsThem) {
    ASSERT_TRUE(QDir().mkpath(AppPath + "image"));
    const QString folder = AppPath + "image/";
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // An odd width pads every row.
    write("bottom-up.bmp", bitmapFile(37, 11, 24, false));
    write("top-down.bmp", bitmapFile(37, 11, 24, true));
    write("alpha.bmp", bitmapFile(8, 4, 32, false));
    write("cut.bmp", bitmapFile(37, 11, 24, false).left(200));
    QImage photo(161, 97, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 3 % 256, (x + y) % 2 ? 40 : 220, y * 5 % 256));
    ASSERT_TRUE(photo.save(folder + "colour.jpg", "JPG", 92));
    ASSERT_TRUE(photo.convertToFormat(QImage::Format_Grayscale8).save(folder + "grey.jpg", "JPG"));
    ASSERT_TRUE(photo.convertToFormat(QImage::Format_Indexed8).save(folder + "palette.bmp", "BMP"));
    ASSERT_TRUE(photo.save(folder + "photo.png", "PNG"));

    struct Case {
        const char* name;
        bool plain;
    };
    for (const Case& c :
         {Case{"bottom-up.bmp", true}, Case{"top-down.bmp", true}, Case{"colour.jpg", true},
          Case{"alpha.bmp", false}, Case{"cut.bmp", false}, Case{"palette.bmp", false},
          Case{"grey.jpg", false}, Case{"photo.png", false}, Case{"missing.bmp", false}}) {
        SCOPED_TRACE(c.name);
        const QImage ours = DecodePlainPicture(folder + c.name);
        if (!c.plain) {
            EXPECT_TRUE(ours.isNull());
            continue;
        }
        const QImage qts = ReadPicture(folder + c.name);
        ASSERT_FALSE(qts.isNull());
        EXPECT_EQ(ours.format(), qts.format());
        EXPECT_EQ(ours, qts);
        EXPECT_EQ(ours.dotsPerMeterX(), qts.dotsPerMeterX());
        EXPECT_EQ(ours.dotsPerMeterY(), qts.dotsPerMeterY());
    }
    // Both bitmaps hold the same picture, whichever way their rows run.
    EXPECT_EQ(DecodePlainPicture(folder + "bottom-up.bmp"),
              DecodePlainPicture(folder + "top-down.bmp"));
    EXPECT_FALSE(ReadPicture(folder + "alpha.bmp").isNull()) << "Qt's reader still has it";
}

// A form does not wait for a picture the warm-up has not begun: it takes it
// back and reads it itself, and the warm-up then leaves it alone.
TEST_F(FormsTest, AFormTakesBackAPictureTheWarmUpHasNotBegun) {
    ASSERT_TRUE(QDir().mkpath(AppPath + "image"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 200));
    ASSERT_TRUE(picture.save(AppPath + "image/a.png", "PNG"));
    StartupWarmUp warmUp(AppPath + "image/", {"a.png"});
    // Without begin() the worker never reaches Qt's readers: a wait for it
    // would last until the warm-up ends.
    QImage taken;
    EXPECT_FALSE(TakeWarmPicture("a.png", &taken));
    EXPECT_EQ(LoadPicture("a.png").toImage().convertToFormat(QImage::Format_RGB32), picture);
}

// Where the executable reads the font configuration itself, the warm-up
// waits for that reading instead of reading it a second time beside it.
TEST_F(FormsTest, TheWarmUpWaitsForAConfigurationReadElsewhere) {
    static std::atomic<int> reads{0};
    StartupWarmUp warmUp(QString(), {}, QString(), [] {
        QThread::msleep(50);
        ++reads;
    });
    AwaitFontConfiguration();
    EXPECT_EQ(reads.load(), 1);
    warmUp.begin();
    warmUp.finish();
    EXPECT_EQ(reads.load(), 1);
}

// The forms below work on a store database with a cashier and a manager.
class StoreFormsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        qputenv("QUORIN_NO_WEBENGINE", "1");
        m_folder->write("Quorin.ini",
                        "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\n");
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        DBIP = "127.0.0.1";
        MakeSiteFilters();
        DbConfig c;
        c.database = m_folder->path("store.db");
        ASSERT_TRUE(StoreDb().open(c));
        ASSERT_TRUE(UpgradeSchema(StoreDb()));
        for (auto [id, pwd, lvl] :
             {std::tuple{"1001", "1111", "1"}, std::tuple{"9001", "9999", "5"}}) {
            ASSERT_GE(StoreDb().execute(
                          "INSERT INTO W_Staff (COMPNO, GMZNO, UserID, UserName, PWD, LVL, CanGB) "
                          "VALUES ('1000','1001',:ID,:N,:P,:L,'0')",
                          {{"ID", id},
                           {"N", QString("직원") + id},
                           {"P", HashPassword(pwd)},
                           {"L", lvl}}),
                      0);
        }
        StoreDb().execute(
            "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
            "('1000','1001',1,'40007, ')");
        StoreDb().execute(
            "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
            "('1000','1001',5,'40040, 40008, ')");
    }
};

TEST_F(StoreFormsTest, LoginWithThePad) {
    TfmLogin login(1);
    whenModal([&](QWidget*) {
        login.edID->setFocus();
        for (const char* k : {"1", "0", "0", "1"}) login.padClick(k);
        login.padClick("ENTER");  // moves on to the password
        EXPECT_EQ(login.focusWidget(), login.edPWD);
        for (const char* k : {"1", "1", "1", "2", "BACK", "1"}) login.padClick(k);
        EXPECT_EQ(login.edPWD->text(), "1111");
        login.padClick("ENTER");
    });
    EXPECT_EQ(login.exec(), QDialog::Accepted);
    EXPECT_EQ(LoginID, "1001");
    EXPECT_EQ(LoginName, "직원1001");
}

// Remote support says why nothing opens: no address set, or none that opens
// (offscreen nothing opens a web page).
TEST_F(StoreFormsTest, RemoteSupportSaysWhyNothingOpens) {
    TfmLogin login(1);
    login.ImageButton15->click();
    ASSERT_EQ(m_folder->notices.size(), 1);
    EXPECT_TRUE(m_folder->notices[0].startsWith("원격지원 주소가 설정되어 있지 않습니다."));
    EXPECT_TRUE(m_folder->notices[0].contains("RemoteSupportURL"));

    m_folder->write("Quorin.ini",
                    "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\n"
                    "RemoteSupportURL=https://support.example/quorin\n");
    m_folder->notices.clear();
    login.ImageButton15->click();
    EXPECT_EQ(m_folder->notices,
              QStringList{"원격지원 페이지를 열 수 없습니다.\n\nhttps://support.example/quorin"});
}

TEST_F(StoreFormsTest, LauncherGuardsItsButtons) {
    ScreenRights = ParseScreenRights("40007, ");
    OpenState = "0";
    TfmManage manage;
    manage.show();
    EXPECT_FALSE(manage.Image8->isVisible());
    EXPECT_FALSE(manage.Image10->isVisible());
    EXPECT_TRUE(manage.Image9->isVisible());
    manage.Image8Click();
    EXPECT_EQ(m_folder->notices.last(), "업무개시후 작업하십시요.");
    manage.Image9Click();  // the cashier may not open the day
    EXPECT_EQ(m_folder->notices.last(), "권한이 없습니다.");
    manage.SpeedButton3Click();  // members
    EXPECT_EQ(m_folder->notices.last(), "권한이 없습니다.");
    OpenState = "1";
    manage.refreshState();
    EXPECT_TRUE(manage.Image8->isVisible());
    EXPECT_FALSE(manage.Image9->isVisible());
    m_folder->notices.clear();
    manage.Image8Click();  // right and server fine; the sale screen is not registered here
    EXPECT_TRUE(m_folder->notices.isEmpty()) << m_folder->notices.join("|").toStdString();
    manage.Image10Click();
    EXPECT_EQ(m_folder->notices.last(), "권한이 없습니다.");
}

TEST_F(StoreFormsTest, SettingsConfirmationRestoresTheCashier) {
    LoginID = "1001";
    LoginPwd = "1111";
    LoginLevel = "1";
    LoginName = "직원1001";
    ScreenRights = ParseScreenRights("40007, ");
    TfmManage manage;
    bool envShown = false;
    whenModal([&](QWidget* w) {
        auto* login = qobject_cast<TfmLogin*>(w);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->Tag, 2);
        login->edID->setText("9001");
        login->edPWD->setText("9999");
        whenModal([&](QWidget* env) {
            envShown = qobject_cast<TfmENV*>(env) != nullptr;
            EXPECT_EQ(LoginID, "9001");
            env->close();
        });
        login->sbLoginClick();
    });
    manage.Image12Click();
    EXPECT_TRUE(envShown);
    EXPECT_EQ(LoginID, "1001");
    EXPECT_EQ(LoginPwd, "1111");
    EXPECT_EQ(LoginLevel, "1");
    EXPECT_EQ(LoginName, "직원1001");
    EXPECT_TRUE(HasScreenRight("40007"));
    EXPECT_FALSE(HasScreenRight("40040"));  // the manager's rights do not stay
    EXPECT_EQ(manage.lPOS->text(), "포스번호 : [ 01 ]  담당자 : 직원1001 [ 1001 ]");
}

TEST_F(StoreFormsTest, SettingsDialogShowsAndSavesTheFile) {
    m_folder->write(
        "Quorin.ini",
        "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\nRECPRT=3\nSerial=21\n");
    TfmENV env;
    EXPECT_EQ(env.ComboBox1->currentText(), "COM3");
    EXPECT_EQ(env.ComboBox3->currentText(), "도시바ST-71");
    EXPECT_TRUE(env.CheckBox1->isChecked());
    EXPECT_EQ(env.Edit5->text(), "4");
    env.Edit5->setText("x");
    env.CheckBox6->setChecked(true);
    env.RbButton1Click();
    EXPECT_EQ(env.result(), QDialog::Accepted);
    const QByteArray ini = m_folder->read("Quorin.ini");
    EXPECT_TRUE(ini.contains("RecBotCnt=4")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("useDualMonitor=1"));
    EXPECT_TRUE(ini.contains("Serial=21"));
}

TEST_F(StoreFormsTest, ConnectionTestRegistersTheSourceAndChecksTheStore) {
    DBFile = m_folder->path("store.db");
    qputenv("QUORIN_DEFAULT_DB_SERVER", "db.default");
    TfmENV env;
    env.Edit2->setText("db.default");
    env.Edit3->setText("1000");
    env.Edit4->setText("1001");
    m_folder->notices.clear();
    env.BitBtn1Click();
    EXPECT_EQ(
        m_folder->notices,
        (QStringList{"연결되었습니다.", "해당 회사코드와 매장코드가 일치하는 정보가 없습니다."}));
    EXPECT_TRUE(m_folder->read("config/odbc.ini").contains("KALDRA2"));

    ASSERT_GE(StoreDb().execute(
                  "INSERT INTO W_GMZ (COMPNO, GMZNO, GMZNAME) VALUES ('1000', '1001', '본점')"),
              0);
    env.Edit2->setText("10.1.1.9");
    m_folder->notices.clear();
    env.BitBtn1Click();
    EXPECT_EQ(m_folder->notices, QStringList{"연결되었습니다."});
    const QByteArray odbc = m_folder->read("config/odbc.ini");
    EXPECT_FALSE(odbc.contains("KALDRA2"));
    EXPECT_TRUE(odbc.contains("10.1.1.9"));
    qunsetenv("QUORIN_DEFAULT_DB_SERVER");
}

}  // namespace
