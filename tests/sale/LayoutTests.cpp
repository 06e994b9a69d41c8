// Every form shows what it holds: no visible control reaches past the edge of
// its form or panel, no caption is wider than its control, no control lies
// over the text of another and no label prints over a button. The forms are
// laid out offscreen with the program's fonts and the demo store's menus.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "DataTestSupport.h"
#include "backoffice/forms/Buy.h"
#include "backoffice/forms/CloseSale.h"
#include "backoffice/forms/CustFind.h"
#include "backoffice/forms/Gg.h"
#include "backoffice/forms/ProdLayer.h"
#include "backoffice/forms/SaleReady.h"
#include "backoffice/forms/User.h"
#include "core/StoreConnection.h"
#include "core/forms/ENV.h"
#include "core/forms/FormUtil.h"
#include "core/forms/Login.h"
#include "core/forms/Manage.h"
#include "core/forms/Message.h"
#include "core/forms/Numbering.h"
#include "core/forms/STD.h"
#include "core/forms/Splash.h"
#include "core/session/Globals.h"
#include "payments/forms/CardRead.h"
#include "payments/forms/CashRecp3.h"
#include "payments/forms/CheckCash.h"
#include "payments/forms/Credit2.h"
#include "payments/forms/Gift.h"
#include "payments/forms/QZDown.h"
#include "sale/forms/Calendar.h"
#include "sale/forms/DUALS.h"
#include "sale/forms/GGfind.h"
#include "sale/forms/Main_O.h"
#include "sale/forms/RecvConfirm.h"
#include "sale/forms/Sale.h"
#include "sale/forms/SetMenu2.h"
#include "tests/support/FormFixture.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

QString nameOf(const QWidget* w) {
    const QString n = w->objectName();
    if (!n.isEmpty()) return n;
    QString caption;
    if (auto* l = qobject_cast<const QLabel*>(w)) caption = l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) caption = b->text();
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + caption +
           QLatin1Char('"');
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where a label or a button draws its caption, in its own coordinates; an
// empty rectangle for a control without text.
QRect captionRect(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return {};
        const QFontMetrics fm(l->font());
        const QRect area =
            l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        int flags = int(l->alignment());
        if (l->wordWrap()) flags |= Qt::TextWordWrap;
        if (l->wordWrap() || l->text().contains(QLatin1Char('\n')))
            return fm.boundingRect(area, flags, l->text());
        // One line: the ink of the glyphs, placed the way the label places it.
        const QRect line =
            QStyle::alignedRect(Qt::LeftToRight, l->alignment(),
                                QSize(fm.horizontalAdvance(l->text()), fm.height()), area);
        return fm.tightBoundingRect(l->text()).translated(line.left(), line.top() + fm.ascent());
    }
    if (auto* b = qobject_cast<const ImageButton*>(w)) {
        if (b->text().isEmpty()) return {};
        return QFontMetrics(b->captionFont())
            .boundingRect(b->captionArea(), ImageButton::kCaptionFlags, b->captionText());
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty()) return {};
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            return b->rect();
        return QFontMetrics(b->font()).boundingRect(b->rect(), Qt::AlignCenter, b->text());
    }
    // Fields and lists show their text anywhere inside.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QProgressBar*>(w))
        return w->rect();
    return {};
}

// A plain widget or frame is a panel: its controls are checked against it.
bool isPanel(const QWidget* w) {
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
}

bool hasVisibleControls(const QWidget* panel) {
    for (const QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) return true;
    return false;
}

// Where a text ends in a column (in the list's coordinates) drawn as
// aligned, with margin on either side.
int textEnd(int position, int width, int advance, int margin, Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight) return position + width - margin;
    if (alignment & Qt::AlignHCenter) return position + (width + advance) / 2;
    return position + margin + advance;
}

// A list shows its headers and rows whole: every visible column is as wide as
// its header and its texts need, and its texts lie inside the list when the
// columns would fit it (a list whose columns need more room than it has
// scrolls sideways; a column that cuts its text cannot be read by scrolling).
void collectColumnFaults(const QTreeWidget* list, QStringList& faults) {
    const QHeaderView* header = list->header();
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int headerMargin = list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int shown = list->viewport()->width();
    int needed = 0;  // by every visible column
    QStringList pastTheEdge;
    for (int c = 0; c < list->columnCount(); ++c) {
        if (list->isColumnHidden(c)) continue;
        const int width = list->columnWidth(c);
        const int position = header->sectionPosition(c);
        const QString column = nameOf(list) + QStringLiteral(" column ") + QString::number(c);
        const QString label = list->headerItem()->text(c);
        int need = 0, end = 0;
        if (!header->isHidden() && !label.isEmpty()) {
            const int advance = QFontMetrics(header->font()).horizontalAdvance(label);
            need = advance + 2 * headerMargin;
            end = textEnd(position, width, advance, headerMargin, header->defaultAlignment());
        }
        if (need > width)
            faults << column + QStringLiteral(" cuts its header \"") + label + QLatin1Char('"');
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            if (item->text(c).isEmpty()) continue;
            // An item without a font of its own is drawn in the list's.
            const QFont font = item->data(c, Qt::FontRole).isValid() ? item->font(c) : list->font();
            const int advance = QFontMetrics(font).horizontalAdvance(item->text(c));
            if (advance + 2 * margin > width && need <= width)
                faults << column + QStringLiteral(" cuts \"") + item->text(c) + QLatin1Char('"');
            need = std::max(need, advance + 2 * margin);
            end = std::max(end, textEnd(position, width, advance, margin,
                                        Qt::Alignment(item->textAlignment(c))));
        }
        needed += need;
        if (end > shown) pastTheEdge << column;
    }
    if (needed <= shown)
        for (const QString& column : pastTheEdge)
            faults << column + QStringLiteral(" shows its texts past the edge of the list");
}

// The faults of the visible controls of a form or panel, and of its panels.
void collectFaults(const QWidget* container, QStringList& faults, bool columns) {
    struct Placed {
        const QWidget* w;
        QRect rect, caption;  // both in the container's coordinates
    };
    QList<Placed> placed;  // lowest first: later siblings paint on top
    const QRect area = container->rect();
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden()) continue;
        const QRect r = w->geometry();
        // Wholly outside is how the forms park the fields that only carry
        // data; the cashier never sees them.
        if (!area.intersects(r)) continue;
        if (!area.contains(r))
            faults << nameOf(w) + QStringLiteral(" at ") + rectText(r) +
                          QStringLiteral(" reaches past the edge of ") + nameOf(container);
        const QRect caption = captionRect(w);
        if (!caption.isEmpty() && !w->rect().contains(caption) &&
            !qobject_cast<QAbstractItemView*>(w))
            faults << nameOf(w) + QStringLiteral(" cuts its text (") + rectText(caption) +
                          QStringLiteral(" in ") + rectText(w->rect()) + QLatin1Char(')');
        placed.push_back({w, r, caption.translated(r.topLeft())});
        auto* list = qobject_cast<const QTreeWidget*>(w);
        if (list && columns) collectColumnFaults(list, faults);
        if (isPanel(w)) collectFaults(w, faults, columns);
    }
    for (int below = 0; below < placed.size(); ++below) {
        for (int above = below + 1; above < placed.size(); ++above) {
            // A label paints its text over whatever button lies beneath it.
            if (qobject_cast<const QLabel*>(placed[above].w) &&
                qobject_cast<const QAbstractButton*>(placed[below].w) &&
                placed[above].caption.intersects(placed[below].rect))
                faults << nameOf(placed[above].w) + QStringLiteral(" prints over ") +
                              nameOf(placed[below].w);
            if (placed[below].caption.isEmpty()) continue;
            if (!placed[above].rect.intersects(placed[below].caption)) continue;
            // An empty panel is how a form takes away the buttons beneath it;
            // an opaque one floats over the form as a dialog would, hiding
            // what lies beneath instead of mixing with it.
            if (isPanel(placed[above].w) &&
                (!hasVisibleControls(placed[above].w) || placed[above].w->autoFillBackground()))
                continue;
            faults << nameOf(placed[above].w) + QStringLiteral(" covers the text of ") +
                          nameOf(placed[below].w);
        }
    }
}

// columns: the lists' columns too (the sale screen checks its bill list
// where it fills it).
QStringList layoutFaults(QWidget* form, bool columns = true) {
    QStringList faults;
    collectFaults(form, faults, columns);
    return faults;
}

class Layout : public formtest::DemoStoreTest {
protected:
    void SetUp() override {
        qputenv("QUORIN_NO_WEBENGINE", "1");
        formtest::DemoStoreTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterProgramFonts();
        UseProgramStyle();
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        LoginID = "1001";
        LoginName = "김계산";
        GmzName = "큐오린 한식당";
        OpenState = "1";
        SaleDate = "20261217";
        MakeSiteFilters();
        ScreenRights = QStringList{"40007", "40011", "40015"};
        // The launcher owns the forms in the program, and what it sets for
        // itself reaches them.
        launcher = std::make_unique<TfmManage>();
    }
    void TearDown() override {
        launcher.reset();
        formtest::DemoStoreTest::TearDown();
        qunsetenv("QUORIN_NO_WEBENGINE");
    }
    std::unique_ptr<TfmManage> launcher;
};

// Shows the form, lets it lay itself out, and reports what is hidden or cut.
void expectFullyShown(QWidget* form, const std::function<void()>& fill = {}, bool columns = true) {
    form->show();
    QApplication::processEvents();
    if (fill) fill();
    QApplication::processEvents();
    const QStringList faults = layoutFaults(form, columns);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    form->close();
}

TEST_F(Layout, SaleScreenShowsEveryFigure) {
    TfmMain_O f(launcher.get());
    expectFullyShown(
        &f,
        [&] {
            // Every group's menus in turn, over a bill whose figures are as wide
            // as the screen has to hold.
            for (int i = 0; i < 20; ++i) {
                f.bill.appendRow({});
                f.bill.rows.last().caption = QString::number(i + 1);
                sale::BillLine& row = f.bill.rows.last();
                row.name = QStringLiteral("-2,147,483,647");
                row.price = row.amount = -2147483647;
                row.qty = -99999;
            }
            f.bill.selected = 19;
            for (std::int64_t* v : {&f.bill.lSaleTotal, &f.bill.lAccept, &f.bill.lSend2,
                                    &f.bill.lCash, &f.bill.lCredit, &f.bill.lPoint, &f.bill.lGift,
                                    &f.bill.lREcvAmt, &f.bill.lSendAmt})
                *v = -9999999999;
            f.bill.lCount = 9999;
            f.bill.lSqty = 9999;
            f.bill.lCalc = QStringLiteral("99,999,999");
            f.refreshView();
            // Names and figures in the list fit their columns.
            const int margin =
                f.LV->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, f.LV) + 1;
            for (int c = 0; c < f.LV->columnCount(); ++c) {
                if (f.LV->isColumnHidden(c)) continue;
                const QTreeWidgetItem* item = f.LV->topLevelItem(0);
                EXPECT_LE(QFontMetrics(item->font(c)).horizontalAdvance(item->text(c)) + 2 * margin,
                          f.LV->columnWidth(c))
                    << "column " << c;
            }
            for (int group = 2; group <= 5; ++group) {
                f.ShowMenuButtons(group);
                QApplication::processEvents();
                const QStringList more = layoutFaults(&f, false);
                EXPECT_TRUE(more.isEmpty()) << "group " << group << "\n"
                                            << more.join(QLatin1Char('\n')).toStdString();
            }
            f.ShowMenuButtons(1);
        },
        false);
}

TEST_F(Layout, BillListShowsWholeRowsAndKeepsItsSelection) {
    TfmMain_O f(launcher.get());
    f.show();
    QApplication::processEvents();
    for (int i = 0; i < 30; ++i) {
        f.bill.appendRow({});
        f.bill.rows.last().caption = QString::number(i + 1);
        sale::BillLine& row = f.bill.rows.last();
        row.name = QStringLiteral("1");
        row.price = row.qty = row.amount = 1;
    }
    f.bill.selected = 29;
    f.refreshView();
    QApplication::processEvents();
    // Moving up through the rows: the bill keeps the row the cashier chose,
    // the list shows it, and the rows above it do not move until it reaches
    // the top.
    int firstShown = f.LV->indexOfTopLevelItem(f.LV->itemAt(4, 4));
    for (int expected = 28; expected >= 0; --expected) {
        SCOPED_TRACE(expected);
        f.SpeedButton5Click();
        QApplication::processEvents();
        ASSERT_EQ(f.bill.selected, expected);
        EXPECT_EQ(f.LV->currentItem(), f.LV->topLevelItem(expected));
        const QRect row = f.LV->visualItemRect(f.LV->topLevelItem(expected));
        EXPECT_TRUE(f.LV->viewport()->rect().contains(row)) << rectText(row).toStdString();
        const int first = f.LV->indexOfTopLevelItem(f.LV->itemAt(4, 4));
        EXPECT_EQ(first, std::min(firstShown, expected));
        // The top row is shown whole.
        EXPECT_EQ(f.LV->visualItemRect(f.LV->topLevelItem(first)).top(), 0);
        firstShown = first;
    }
}

TEST_F(Layout, OtherFormsShowEveryControl) {
    TfmQZDown::startDelayMs = 1000 * 1000;  // no download during the test
    const struct {
        const char* form;
        std::function<QWidget*(QWidget* owner)> make;
    } forms[] = {
        {"TfmRecvConfirm", [](QWidget* o) { return new TfmRecvConfirm(o); }},
        {"TfmCredit2", [](QWidget* o) { return new TfmCredit2(o); }},
        {"TfmCashRecp3", [](QWidget* o) { return new TfmCashRecp3(o); }},
        {"TfmCardRead", [](QWidget* o) { return new TfmCardRead(o); }},
        {"TfmCardRead2", [](QWidget* o) { return new TfmCardRead2(o); }},
        {"TfmQZDown", [](QWidget*) { return new TfmQZDown; }},
        {"TofmGGfind", [](QWidget* o) { return new TofmGGfind(o); }},
        {"TfmSetMenu2", [](QWidget* o) { return new TfmSetMenu2(o); }},
        {"TfmGift",
         [](QWidget* o) {
             QVector<sale::TGiftCode> list(14);
             for (int i = 0; i < 14; ++i) {
                 list[i].code = i + 1;
                 list[i].name = QStringLiteral("문화상품권%1만원권").arg(i + 1);
                 list[i].amount = 10000;
             }
             return new TfmGift(list, o);
         }},
        {"TfmENV", [](QWidget* o) { return new TfmENV(o); }},
        {"TfmLogin", [](QWidget* o) { return new TfmLogin(1, o); }},
        {"TfmManage", [](QWidget*) { return new TfmManage; }},
        {"TfmMessage notice",
         [](QWidget* o) {
             return new TfmMessage(
                 2, QStringLiteral("결제완료 저장중입니다. 결제키로 다시 저장하십시요."), o);
         }},
        {"TfmMessage question",
         [](QWidget* o) {
             return new TfmMessage(1, QStringLiteral("영수증을 출력하시겠습니까?"), o);
         }},
        {"TfmNumbering", [](QWidget* o) { return new TfmNumbering(o); }},
        {"TfrmSTD", [](QWidget* o) { return new TfrmSTD(o); }},
        {"TfmSplash", [](QWidget*) { return new TfmSplash; }},
        {"TfmCheckCash", [](QWidget* o) { return new TfmCheckCash(o); }},
        {"TfmSale", [](QWidget* o) { return new TfmSale(o); }},
        {"TfmCalendar2", [](QWidget* o) { return new TfmCalendar2(o); }},
        {"TfmCalendar", [](QWidget* o) { return new TfmCalendar(o); }},
        {"TfmDUALS", [](QWidget*) { return new TfmDUALS; }},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        std::unique_ptr<QWidget> form(f.make(launcher.get()));
        expectFullyShown(form.get());
    }
}

TEST_F(Layout, BackOfficeFormsShowEveryControlAndPanel) {
    const struct {
        const char* form;
        std::function<QWidget*(QWidget* owner)> make;
        std::function<void(QWidget*)> fill;
    } forms[] = {
        {"TfrmBuy goods panel", [](QWidget* o) { return new TfrmBuy(o); },
         [](QWidget* w) { static_cast<TfrmBuy*>(w)->NewGoodsClick(); }},
        {"TfrmBuy category panel", [](QWidget* o) { return new TfrmBuy(o); },
         [](QWidget* w) { static_cast<TfrmBuy*>(w)->SpeedButton6Click(); }},
        {"TfrmBuy widened categories", [](QWidget* o) { return new TfrmBuy(o); },
         [](QWidget* w) { static_cast<TfrmBuy*>(w)->sbWiden->click(); }},
        {"TfrmGg member panel", [](QWidget* o) { return new TfrmGg(o); },
         [](QWidget* w) { static_cast<TfrmGg*>(w)->NewMemberClick(); }},
        {"TfrmGg", [](QWidget* o) { return new TfrmGg(o); }, {}},
        {"TfmUser", [](QWidget* o) { return new TfmUser(o); }, {}},
        {"TfmProdLayer", [](QWidget* o) { return new TfmProdLayer(o); }, {}},
        {"TfmCloseSale", [](QWidget* o) { return new TfmCloseSale(o); }, {}},
        {"TfrmSaleReady", [](QWidget* o) { return new TfrmSaleReady(o); },
         [](QWidget* w) {
             // A float as listed at show and one just registered (with seconds).
             auto* f = static_cast<TfrmSaleReady*>(w);
             for (const char* key : {"1", "00", "00"}) f->SpeedButton6Click(key);
             f->SpeedButton2Click();
             f->FormShow();
             for (const char* key : {"9", "00", "00", "00"}) f->SpeedButton6Click(key);
             f->SpeedButton2Click();
             ASSERT_EQ(f->LV->topLevelItemCount(), 2) << f->lMsg->text().toStdString();
         }},
        {"TfmCustFind", [](QWidget* o) { return new TfmCustFind(o); }, {}},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        std::unique_ptr<QWidget> form(f.make(launcher.get()));
        QWidget* w = form.get();
        expectFullyShown(
            w, f.fill ? std::function<void()>([&] { f.fill(w); }) : std::function<void()>());
    }
}

TEST_F(Layout, TheSplashNeverCoversADialog) {
    TfmQZDown::startDelayMs = 1000 * 1000;  // no download during the test
    const auto covers = [](const QWidget& splash, const QWidget* dialog) {
        return splash.isVisible() && splash.frameGeometry().intersects(dialog->frameGeometry());
    };
    TfmSplash splash;
    splash.show();
    QApplication::processEvents();
    ASSERT_TRUE(splash.isVisible());
    const struct {
        const char* name;
        std::function<QDialog*()> make;
    } dialogs[] = {
        {"login keypad", [] { return new TfmLogin(0); }},
        {"wrong password",
         [] { return new TfmMessage(2, QStringLiteral("패스워드가 맞지않습니다.")); }},
        {"rule download", [] { return new TfmQZDown; }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dialog(d.make());
        dialog->show();
        QApplication::processEvents();
        EXPECT_FALSE(covers(splash, dialog.get()));
        dialog->close();
        QApplication::processEvents();
        EXPECT_TRUE(splash.isVisible()) << "the splash comes back when the dialog closes";
    }
    // A notice over the login: the splash waits until both have closed, and
    // a dialog destroyed while shown lets it back too.
    auto login = std::make_unique<TfmLogin>(0);
    login->show();
    auto* wrong = new TfmMessage(2, QStringLiteral("패스워드가 맞지않습니다."), login.get());
    wrong->show();
    QApplication::processEvents();
    EXPECT_FALSE(covers(splash, login.get()));
    EXPECT_FALSE(covers(splash, wrong));
    wrong->close();
    QApplication::processEvents();
    EXPECT_FALSE(covers(splash, login.get()));
    login.reset();
    QApplication::processEvents();
    EXPECT_TRUE(splash.isVisible());
    // Hidden by its owner, it stays hidden after a dialog.
    splash.hide();
    TfmMessage later(2, QStringLiteral("패스워드가 맞지않습니다."));
    later.show();
    later.close();
    QApplication::processEvents();
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(Layout, FormsOwnedByTheLauncherKeepTheirType) {
    const auto typeOf = [](const QWidget* w) {
        const QFontInfo info(w->font());
        return info.family() + QLatin1Char(' ') + QString::number(info.pixelSize());
    };
    TfmMain_O alone;
    TfmMain_O owned(launcher.get());
    alone.show();
    owned.show();
    QApplication::processEvents();
    EXPECT_EQ(typeOf(owned.lSaleTotal), typeOf(alone.lSaleTotal));
    EXPECT_EQ(typeOf(owned.SpeedButton17), typeOf(alone.SpeedButton17));
    TfmCredit2 card(&owned);
    TfmCredit2 cardAlone;
    card.show();
    cardAlone.show();
    QApplication::processEvents();
    EXPECT_EQ(typeOf(card.lMsg), typeOf(cardAlone.lMsg));
}

}  // namespace
