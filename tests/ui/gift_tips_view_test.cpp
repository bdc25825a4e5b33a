#include "ui/gift_tips_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <map>
#include <string>
#include <vector>

#include "core/test_support.h"

namespace tw {
namespace {

using test::D;

// Counts non-overlapping matches in the browser's plain text. It is used to tell how many product
// cells a page holds.
int Occurrences(const QString& text, const QString& part) { return static_cast<int>(text.count(part)); }

// The HTTP test server of tests/servers on 127.0.0.1, with its routes folder and request record.
class TShopServer {
  public:
    // The routes folder must exist before the script starts. The port is read from the port file
    // the script writes; if the file stays empty for 60 s, port_ stays 0 and Started() reports
    // false.
    TShopServer() {
        mkdir(dir_.File("routes").c_str(), 0700);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-u"), QStringLiteral(TAGWACHT_SOURCE_DIR "/tests/servers/http_server.py"),
             QStringLiteral("--port-file"), QString::fromStdString(dir_.File("port")),
             QStringLiteral("--routes"), QString::fromStdString(dir_.File("routes")),
             QStringLiteral("--record"), QString::fromStdString(dir_.File("requests"))});
        // Python start-up on a loaded machine can take seconds.
        if (QTest::qWaitFor([this] { return !test::ReadFile(dir_.File("port")).empty(); }, 60000))
            port_ = std::atoi(test::ReadFile(dir_.File("port")).c_str());
    }
    // Asks the script to end and kills it if it has not ended within 10 s, so no server outlives
    // its test.
    ~TShopServer() {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    bool Started() const { return port_ > 0; }
    // The port is only meaningful after Started() returned true.
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// status: "200", "404" or "hang" (never answers).
    void SetRoute(const std::string& path, const std::string& status, const std::string& body = "") {
        // Maps a URL path to file names by dropping the leading slash and turning slashes into
        // underscores. For example, "/shop/catalog/tipps.php" gives
        // routes/shop_catalog_tipps.php.body and routes/shop_catalog_tipps.php.status.
        std::string name = path.substr(1);
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        test::WriteFile(dir_.File("routes/" + name + ".body"), body);
        test::WriteFile(dir_.File("routes/" + name + ".status"), status);
    }
    // Every request the script has recorded so far, read fresh from its record file on each call.
    std::string Requests() const { return test::ReadFile(dir_.File("requests")); }

  private:
    test::TTempDir dir_;
    QProcess process_;
    int port_ = 0;
};

// An HTTP server on 127.0.0.1 inside the test that answers each request only when told, so a
// test decides in which order the answers arrive.
class TManualServer {
  public:
    TManualServer() {
        // Port 0 lets the system choose a free port; BaseUrl reads it back from serverPort().
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Each connection is taken as one request: the n-th accepted socket is the n-th
            // request. Bytes are accumulated per socket because a request may arrive in several
            // reads.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                sockets_.push_back(socket);
                QObject::connect(socket, &QTcpSocket::readyRead,
                                 [this, socket] { requests_[socket] += socket->readAll(); });
            }
        });
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    /// Waits until the number-th request (from 1) has arrived; its request line.
    QByteArray WaitForRequest(size_t number) {
        // A request counts as arrived only once its header block ends with an empty line. The
        // returned line is everything before the first carriage return, for example "GET
        // /shop/catalog/tipps.php?... HTTP/1.1". It is empty on a 20 s timeout.
        bool arrived = QTest::qWaitFor(
            [&] { return sockets_.size() >= number && requests_[sockets_[number - 1]].contains("\r\n\r\n"); },
            20000);
        return arrived ? requests_[sockets_[number - 1]].split('\r').first() : QByteArray();
    }
    /// Answers the number-th request with a page.
    void Answer(size_t number, const QByteArray& body) {
        // sockets_ holds QPointers, so a socket Qt has already deleted reads as null here and gets
        // no answer.
        QTcpSocket* socket = sockets_[number - 1];
        if (!socket) return;
        // Content-Length is taken from the body, and the connection is closed after the answer, so
        // the client treats the page as complete.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->flush();
    }

  private:
    QTcpServer server_;
    // Connections in arrival order; index number - 1 is the number-th request.
    std::vector<QPointer<QTcpSocket>> sockets_;
    std::map<QTcpSocket*, QByteArray> requests_;
};

// Points the gift shop at the test server while it lives.
class TShopAddress {
  public:
    // The variable is unset on destruction, so it must outlive any request the view makes during
    // the test.
    explicit TShopAddress(const std::string& url) {
        qputenv("TAGWACHT_SHOP_URL", QByteArray::fromStdString(url));
    }
    ~TShopAddress() { qunsetenv("TAGWACHT_SHOP_URL"); }
};

// Six products "Produkt-A" .. "Produkt-F" with a picture named without folder; today is
// 11 December 2026 in a German locale.
class GiftTipsView : public ::testing::Test {
  protected:
    test::TTempDir program_;
    test::TRecordingMessages messages_;
    // Maps two text ids to the event words that appear as ereignis values in the shop URLs below.
    test::TTestLanguage language_{{{83, "Geburtstag"}, {84, "Hochzeitstag"}}};
    test::TScopedClock clock_{D(11, 12, 2026) + 0.5};
    // Declared before view_, like entries_, so both exist when view_ is built; the lambda hands
    // the view the entry list on demand.
    TTWGeschenktipps tips_;
    TTWEntries entries_;
    TGiftTipsView view_{tips_, [this] { return &entries_; }};
    QTextBrowser browser_;
    // Default-constructed before SetUp changes the default locale, so it holds the earlier default
    // that TearDown restores.
    QLocale old_locale_;

    std::string Folder() const { return program_.Path() + "/geschenktipps/"; }

    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        mkdir(Folder().c_str(), 0700);
        // Product cells are repeated between the start and end markers; each name and price is
        // bracketed, so a product's text can be found in the plain text.
        test::WriteFile(Folder() + "template_main.html",
                        "<html><body><table><tr>\n%%prod_details_start%%\n"
                        "<td><img src=\"%%prod_image%%\">[%%prod_name%% %%prod_price%%]</td>\n"
                        "%%prod_details_ende%%\n</tr></table></body></html>\n");
        test::WriteFile(Folder() + "template_geschenkbox.html", "<p>Box: %%prod_name%%</p>\n");
        // Six rows whose price is written "19,9". The view shows it with two decimals and the
        // language's separator, "19,90€" in German.
        std::string csv = "Name;x;Text;Bild;Preis;URL\n";
        for (char letter = 'A'; letter <= 'F'; ++letter) {
            csv += std::string("Produkt-") + letter + ";;Text;bild.png;19,9;https://shop.example/" + letter +
                   "\n";
        }
        test::WriteFile(Folder() + "remember.csv", csv);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString(Folder() + "bild.png")));
        // Loads the templates, the list and the picture from the program folder. The ASSERT stops
        // the test early if loading failed.
        tips_.LoadFiles(program_.Path());
        ASSERT_TRUE(tips_.Loaded);
        ConfigureGiftTipsBrowser(&browser_);
    }
    void TearDown() override { QLocale::setDefault(old_locale_); }

    // Ids run 1, 2, … in the order entries are added.
    void AddEntry(const char* name, TDateTime date, const char* remark = "") {
        TTWEntry entry;
        entry.Id = static_cast<int>(entries_.Count()) + 1;
        entry.Name = name;
        entry.Date = date;
        entry.Remark = remark;
        entries_.Append(entry);
    }
    QString Text() const { return browser_.toPlainText(); }
    // Polls the page's plain text, because online pages arrive asynchronously.
    bool WaitForText(const QString& part, int milliseconds = 20000) {
        return QTest::qWaitFor([&] { return Text().contains(part); }, milliseconds);
    }
};

TEST_F(GiftTipsView, OfflineWidthDecidesHowManyProductsAreShown) {
    // Width 700 gives two columns. 720 falls in the same width class, so nothing is redrawn; 900
    // gives three.
    browser_.resize(700, 277);
    view_.AdjustToWidth(&browser_);
    EXPECT_EQ(tips_.Columns, 2);
    EXPECT_EQ(Occurrences(Text(), "Produkt-"), 2) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("19,90€"))) << Text().toStdString();

    // The same width class keeps the page; another one redraws it.
    browser_.setHtml(QStringLiteral("unverändert"));
    browser_.resize(720, 277);
    view_.AdjustToWidth(&browser_);
    EXPECT_EQ(Text().toStdString(), "unverändert");

    browser_.resize(900, 277);
    view_.AdjustToWidth(&browser_);
    EXPECT_EQ(tips_.Columns, 3);
    EXPECT_EQ(Occurrences(Text(), "Produkt-"), 3) << Text().toStdString();

    // Pictures named without a folder come from the gift-tips folder.
    EXPECT_TRUE(
        browser_.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bild.png"))).isValid());
}

// Prices are written as the program's language writes numbers, whatever the desktop's locale.
TEST_F(GiftTipsView, PricesFollowTheLanguagesLocale) {
    // Each case sets a desktop locale that separates decimals differently from the language's
    // locale, so only the language's locale can produce the expected price.
    struct Case {
        const char* language_locale;
        QLocale::Language desktop;
        const char* price;
    } cases[] = {
        {"en_GB", QLocale::German, "19.90€"},
        {"de_DE", QLocale::English, "19,90€"},
        {"", QLocale::English, "19.90€"},  // a language file that names no locale
    };
    // Set directly so ShowGiftTips can lay out a page without AdjustToWidth.
    tips_.Columns = 2;  // a main window wide enough for two products
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language_locale);
        QLocale::setDefault(QLocale(c.desktop));
        view_.SetLocale(c.language_locale);
        view_.ShowGiftTips(&browser_, false, nullptr);
        EXPECT_TRUE(Text().contains(QString::fromUtf8(c.price))) << Text().toStdString();
    }
}

// A reminder for one entry uses the box template, so exactly one product name appears.
TEST_F(GiftTipsView, OfflineReminderShowsOneBox) {
    AddEntry("Anna", D(20, 12, 1990));
    view_.ShowGiftTips(&browser_, true, &entries_[0]);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("Box: Produkt-"))) << Text().toStdString();
    EXPECT_EQ(Occurrences(Text(), "Produkt-"), 1);
}

// The request lists the entries soonest first, counted from 11.12.2026. Anna's 20.12 comes before
// Bert's 1.3. Ages are the current ones: 2026 − 1990 = 36, but her day has not yet come, so 35;
// Bert has passed 1.3, so 56. UTF-8 and "&" are percent-encoded. The trailing space in the
// expected line ends the query before " HTTP/1.1", so no further parameters may follow.
TEST_F(GiftTipsView, OnlineMainViewShowsTheShopPageForTheSoonestEntries) {
    TShopServer server;
    ASSERT_TRUE(server.Started());
    TShopAddress shop(server.BaseUrl());
    server.SetRoute("/shop/catalog/tipps.php", "200", "<html><body><p>Angebote für Anna</p></body></html>");
    AddEntry("Bert", D(1, 3, 1970));
    AddEntry("Anna Müller", D(20, 12, 1990), "Tee & Kuchen");
    tips_.RefreshOnline(true);

    view_.ShowGiftTips(&browser_, false, nullptr);

    ASSERT_TRUE(WaitForText(QStringLiteral("Angebote für Anna"))) << Text().toStdString();
    EXPECT_NE(server.Requests().find(
                  "GET /shop/catalog/tipps.php?ereignis1=Geburtstag&name1=Anna%20M%C3%BCller&alter1=35"
                  "&datum1=20.12.1990&geschlecht1=0&kommentar1=Tee%20%26%20Kuchen"
                  "&ereignis2=Geburtstag&name2=Bert&alter2=56&datum2=01.03.1970&geschlecht2=0&kommentar2= "),
              std::string::npos)
        << server.Requests();
}

// A reminder asks tipp.php for just its own entry. A birth year after today yields alter1=-1.
TEST_F(GiftTipsView, OnlineReminderViewAsksForItsEntry) {
    TShopServer server;
    ASSERT_TRUE(server.Started());
    TShopAddress shop(server.BaseUrl());
    server.SetRoute("/shop/catalog/tipp.php", "200", "<p>Ein Tipp für Bert</p>");
    AddEntry("Anna", D(20, 12, 1990));
    AddEntry("Bert", D(1, 3, 9999));
    tips_.RefreshOnline(true);

    view_.ShowGiftTips(&browser_, true, &entries_[1]);

    ASSERT_TRUE(WaitForText(QStringLiteral("Ein Tipp für Bert"))) << Text().toStdString();
    EXPECT_NE(server.Requests().find("GET /shop/catalog/tipp.php?ereignis1=Geburtstag&name1=Bert&alter1=-1"
                                     "&datum1=01.03.9999&geschlecht1=0&kommentar1= "),
              std::string::npos)
        << server.Requests();
}

// No route is set for tipps.php, so the script answers 404 and the view puts the error text in
// place of "vorher".
TEST_F(GiftTipsView, FailedShopRequestShowsTheErrorAsText) {
    TShopServer server;
    ASSERT_TRUE(server.Started());
    TShopAddress shop(server.BaseUrl());
    tips_.RefreshOnline(true);
    browser_.setHtml(QStringLiteral("vorher"));

    view_.ShowGiftTips(&browser_, false, nullptr);  // the server has no such page

    EXPECT_TRUE(WaitForText(QStringLiteral("Not Found"))) << Text().toStdString();
}

// With a 300 ms timeout and a route that never answers, the page must still change from the marker
// to some non-empty text.
TEST_F(GiftTipsView, ShopThatNeverAnswersTimesOut) {
    TShopServer server;
    ASSERT_TRUE(server.Started());
    TShopAddress shop(server.BaseUrl());
    server.SetRoute("/shop/catalog/tipps.php", "hang");
    tips_.RefreshOnline(true);
    view_.SetTimeout(300);
    browser_.setHtml(QStringLiteral("vorher"));

    view_.ShowGiftTips(&browser_, false, nullptr);

    EXPECT_TRUE(QTest::qWaitFor([&] { return Text() != QStringLiteral("vorher"); }, 20000));
    EXPECT_FALSE(Text().isEmpty());
}

// Request 2 is answered before request 1. The page must keep the newer answer after the older one
// arrives late.
TEST_F(GiftTipsView, OlderRequestNeverOverwritesANewerPage) {
    TManualServer server;
    TShopAddress shop(server.BaseUrl());
    AddEntry("Anna", D(20, 12, 1990));
    tips_.RefreshOnline(true);
    // The view's requests that have ended, for whatever reason: once all of them have, no answer
    // can change the page any more.
    auto* network = view_.findChild<QNetworkAccessManager*>();
    ASSERT_NE(network, nullptr);
    size_t ended = 0;
    QObject::connect(network, &QNetworkAccessManager::finished, [&ended] { ++ended; });
    const auto all_ended = [&ended](size_t requests) {
        return QTest::qWaitFor([&] { return ended == requests; }, 20000);
    };

    view_.ShowGiftTips(&browser_, false, nullptr);
    ASSERT_TRUE(server.WaitForRequest(1).contains("tipps.php"));
    view_.ShowGiftTips(&browser_, true, &entries_[0]);
    ASSERT_TRUE(server.WaitForRequest(2).contains("tipp.php"));
    server.Answer(2, "<p>Neuester Tipp</p>");
    ASSERT_TRUE(WaitForText(QStringLiteral("Neuester Tipp"))) << Text().toStdString();
    server.Answer(1, "<p>Veraltete Seite</p>");
    // Waits until both requests have ended, so the late answer has had its chance to overwrite the
    // page before the check.
    ASSERT_TRUE(all_ended(2));
    EXPECT_EQ(Text().toStdString(), "Neuester Tipp");

    // Going offline while a request is out: the local page stays.
    view_.ShowGiftTips(&browser_, false, nullptr);
    ASSERT_TRUE(server.WaitForRequest(3).contains("tipps.php"));
    // Going offline, then showing with one column, draws the local page with one product while
    // request 3 is still out. Its late answer must not replace that page.
    tips_.RefreshOnline(false);
    tips_.Columns = 1;
    view_.ShowGiftTips(&browser_, false, nullptr);
    server.Answer(3, "<p>Veraltete Seite</p>");
    ASSERT_TRUE(all_ended(3));
    EXPECT_EQ(Occurrences(Text(), "Produkt-"), 1) << Text().toStdString();
}

}  // namespace
}  // namespace tw
