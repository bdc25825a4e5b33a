/*
 * Fills QTextBrowser views with gift tips, either a page built locally by TTWGeschenktipps or a
 * shop page fetched asynchronously with QNetworkAccessManager. Each view has at most one pending
 * reply in pending_, keyed by the view; a new fetch or a local page cancels the previous one, and
 * the finished handler ignores any reply that is no longer the view's pending one.
 */
#include "ui/gift_tips_view.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>

namespace tw {
namespace {

QString DecodePage(const QByteArray& body) {
    // The page's own charset declaration (or byte-order mark) wins; shop pages are UTF-8 otherwise.
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForHtml(body);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(body);
}

}  // namespace

TGiftTipsView::TGiftTipsView(TTWGeschenktipps& tips, std::function<const TTWEntries*()> entries,
                             QObject* parent)
    : QObject(parent), tips_(tips), entries_(std::move(entries)), network_(new QNetworkAccessManager(this)) {}

TGiftTipsView::~TGiftTipsView() {
    // Disconnected before aborting because abort emits finished, which would otherwise run the
    // handler while this object is being destroyed.
    for (const QPointer<QNetworkReply>& reply : std::as_const(pending_)) {
        if (reply) {
            reply->disconnect(this);
            reply->abort();
        }
    }
}

void TGiftTipsView::ShowGiftTips(QTextBrowser* browser, bool single_entry, const TTWEntry* entry) {
    if (!browser || !tips_.Loaded) return;
    if (!tips_.OnlineMode) {
        // A fetch still running for this view would otherwise replace the local page when it
        // finishes.
        CancelPending(browser);
        // Pictures named without a folder in the product list live in the gift-tips folder.
        browser->setSearchPaths({QString::fromStdString(tips_.Folder())});
        // Prices read as the program's language writes them, not as the desktop's locale would.
        const QLocale locale = locale_name_.isEmpty() ? QLocale() : QLocale(locale_name_);
        const std::string separator = locale.decimalPoint().toStdString();
        browser->setHtml(QString::fromStdString(tips_.BuildPage(tips_.Columns, single_entry, separator)));
        return;
    }
    if (!single_entry) {
        const TTWEntries* entries = entries_ ? entries_() : nullptr;
        TTWEntries none;
        // Without a main list the address is built from an empty collection; a reminder view given
        // no entry starts no fetch.
        Fetch(browser, QString::fromStdString(MainShopAddress(entries ? *entries : none)));
    } else if (entry) {
        Fetch(browser, QString::fromStdString(ReminderShopAddress(*entry)));
    }
}

void TGiftTipsView::AdjustToWidth(QTextBrowser* browser) {
    if (!browser) return;
    int columns = ColumnsForWidth(browser->width());
    // Redraws only when the column count for the new width differs; the count is stored in the
    // shared tips_, from which ShowGiftTips passes it to BuildPage.
    if (columns == tips_.Columns) return;
    tips_.Columns = columns;
    ShowGiftTips(browser, false, nullptr);
}

void TGiftTipsView::CancelPending(QTextBrowser* browser) {
    QPointer<QNetworkReply> reply = pending_.take(browser);
    if (!reply) return;
    // Disconnected first: the cancelled request must not show its cancellation in the view.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void TGiftTipsView::Fetch(QTextBrowser* browser, const QString& address) {
    CancelPending(browser);
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    request.setTransferTimeout(timeout_ms_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    pending_.insert(browser, reply);
    QPointer<QTextBrowser> view(browser);
    // view becomes null if the browser is destroyed, while the raw browser pointer stays usable as
    // the hash key.
    connect(reply, &QNetworkReply::finished, this, [this, reply, view, browser]() {
        // Scheduled first so the reply is freed on every return path below.
        reply->deleteLater();
        auto current = pending_.constFind(browser);
        // A reply replaced by a newer request for the same view leaves the view alone.
        if (current == pending_.constEnd() || current.value() != reply) return;
        pending_.remove(browser);
        if (!view) return;
        if (reply->error() != QNetworkReply::NoError) {
            // A failed request, a transfer timeout included, shows the network error text in the
            // view.
            view->setPlainText(reply->errorString());
            return;
        }
        view->setHtml(DecodePage(reply->readAll()));
    });
}

void ConfigureGiftTipsBrowser(QTextBrowser* browser) {
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setFrameShape(QFrame::NoFrame);
    browser->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    browser->setContextMenuPolicy(Qt::NoContextMenu);
    browser->setOpenExternalLinks(true);
    browser->setHtml(QString());
}

}  // namespace tw
