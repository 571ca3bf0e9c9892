/*
 * Sends text messages to a fake gateway on the local machine and checks both the request it
 * receives and what the operator is shown afterwards. Requests for the two gateways are taken
 * apart into keys and values, because each has its own layout, blanks and character encoding.
 * Before each test and each data row, init() puts the fake gateway, the message seam, the settings
 * file and the reply label back to a known state, so a test changes only what it is about. The
 * gateway password travels in the request address, so the reply tests also search the label, the
 * message and the log for it.
 */
#include "engine/common/mdl_sms.h"
#include "screens/common/sms_boxes.h"
#include "engine/platform/operator_seam.h"
#include "engine/platform/settings.h"
#include "support/fake_sms_gateway.h"
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QTest>

namespace {
const QString kPassword = "PW7Q2Z";
// The "&", "=" and "#" would cut a query short or add a key if they went out unencoded; the two
// Kannada characters at the end show how each gateway treats text outside Latin script.
const QString kAwkward = QString::fromUtf8("Tom's lot & 5 bags=ok #1 \u0C95\u0CC6");

// At file scope because a Qt message handler is a plain function with no object to write to.
QStringList captured_log;
void capture(QtMsgType, const QMessageLogContext&, const QString& text) { captured_log << text; }

// Splits a query as the gateway reads it: keys in order, values decoded (with "+" as a
// blank when asked, as the second gateway's encoding writes blanks).
QList<QPair<QString, QString>> query_items(const QByteArray& target, bool plus_is_blank)
{
    // Without a "?" indexOf gives -1, and the whole target is read as the query.
    const QByteArray query = target.mid(target.indexOf('?') + 1);
    QList<QPair<QString, QString>> items;
    // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value:
    // "password=p%26ss+w%3D1" is one item with the value "p&ss w=1".
    for (const QByteArray& part : query.split('&')) {
        const int eq = part.indexOf('=');
        QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        // Has to come before the percent decoding: a real plus arrives as %2B and would otherwise
        // turn into a blank too.
        if (plus_is_blank) value.replace('+', ' ');
        // Latin-1 differs from the Windows code page only in bytes 0x80 to 0x9F, and the message
        // checked through here holds none of those.
        const QByteArray raw = QByteArray::fromPercentEncoding(value);
        // The first gateway gets UTF-8, the second the single-byte Windows code page.
        items << qMakePair(QString::fromLatin1(part.left(eq)),
                           plus_is_blank ? QString::fromLatin1(raw) : QString::fromUtf8(raw));
    }
    return items;
}

// Order and duplicates are kept, so comparing the list catches a key that was added, lost or
// moved.
QStringList keys_of(const QList<QPair<QString, QString>>& items)
{
    QStringList keys;
    for (const auto& kv : items) keys << kv.first;
    return keys;
}

QString value_of(const QList<QPair<QString, QString>>& items, const QString& key)
{
    for (const auto& kv : items)
        if (kv.first == key) return kv.second;
    // A marker and not an empty string, so that an absent key is not mistaken for one with an
    // empty value.
    return "<missing>";
}
}

class TstSms : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    FakeGateway gw;
    QLabel lbl_sms;

    // Replaces the whole file. Only the first gateway's address varies; the second one points at
    // the fake gateway each time. Tests call this between requests and count on the next request
    // using the new address.
    void write_settings(const QString& address)
    {
        QFile f(dir.filePath("cnI.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString("[SMS]\r\nsms_gateway_address=%1\r\nsms_gateway_admin=office@trader.in\r\n"
                        "sms_gateway_user=desk@trader.in\r\nsms_gateway_password=%2\r\n"
                        "sms_gateway_sender=YARDBK\r\nsms2_gateway_host=http://127.0.0.1\r\nsms2_gateway_port=%3\r\n")
                    .arg(address, kPassword)
                    .arg(gw.port())
                    .toUtf8());
    }
    QString local_address() const { return QString("http://127.0.0.1:%1").arg(gw.port()); }

private slots:
    void initTestCase()
    {
        // Comes first because init() writes the gateway's port into the settings.
        QVERIFY(gw.start());
        platform::set_program_folder(dir.path());
        ui::use_test_seam();
    }
    void init()
    {
        ui::seam().reset();
        gw.targets.clear();
        gw.status = 200;
        // The "0" after "Status=" is the eighth character, so by default a message counts as sent.
        gw.body = "Status=0 Message Submitted";
        gw.silent = false;
        write_settings(local_address());
        // Leftover text that a send must replace: the failure tests expect an empty label, which
        // would pass unnoticed if it had been empty before.
        lbl_sms.setText("old reply");
    }

    // Every value reaches the first gateway whole, whatever it holds, and no value can add
    // a key; the message value ends in the layout's one blank.
    void first_gateway_request()
    {
        QVERIFY(send_sms(kAwkward, "9876543210", &lbl_sms));
        QCOMPARE(gw.targets.size(), 1);
        const QByteArray target = gw.targets[0];
        QVERIFY2(target.startsWith("/api/MessageCompose?admin="), target.constData());
        QVERIFY2(target.endsWith("%20&state=4"), target.constData());
        const auto items = query_items(target, false);
        // The message holds "&" and "=", so an exact match of the key list proves that neither
        // broke out of its value.
        QCOMPARE(keys_of(items), QStringList({"admin", "user", "senderID", "receipientno", "msgtxt", "state"}));
        QCOMPARE(value_of(items, "admin"), QString("office@trader.in"));
        // User and password share one value, joined by a colon.
        QCOMPARE(value_of(items, "user"), "desk@trader.in:" + kPassword);
        QCOMPARE(value_of(items, "senderID"), QString("YARDBK"));
        QCOMPARE(value_of(items, "receipientno"), QString("9876543210"));
        QCOMPARE(value_of(items, "msgtxt"), kAwkward + " ");
        QCOMPARE(value_of(items, "state"), QString("4"));
    }

    // Without a scheme the password goes over https; plain http only where the setting names
    // it. An address that names no host over either is refused: no host, nothing sent.
    void https_address_used_as_given_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("base");
        QTest::newRow("https") << "https://gw.example.in" << "https://gw.example.in";
        QTest::newRow("no scheme") << "gw.example.in" << "https://gw.example.in";
        QTest::newRow("http named") << "http://gw.example.in" << "http://gw.example.in";
        QTest::newRow("//host") << "//gw.example.in" << "https://gw.example.in";
        // The scheme is recognised in capitals and written in small letters, the surplus slashes
        // go, and the port stays.
        QTest::newRow("slashes after the scheme") << "HTTPS:////gw.example.in:8443" << "https://gw.example.in:8443";
        QTest::newRow("another scheme") << "ftp://gw.example.in" << "";
        QTest::newRow("slashes only") << "//" << "";
    }
    void https_address_used_as_given()
    {
        QFETCH(QString, address);
        QFETCH(QString, base);
        write_settings(address);
        const QString url = sms_gateway1_request("x", "1");
        // For a refused address the result starts with "/api/", so indexOf gives 0 and the part
        // before it is empty, as the row expects.
        QCOMPARE(url.left(url.indexOf("/api/")), base);
        QVERIFY(url.contains("/api/MessageCompose?admin="));
        if (base.isEmpty()) QCOMPARE(sms_http_get(url), QString());
    }

    // The second gateway keeps its own layout and encoding: blanks as "+", the single-byte
    // code page, so Kannada arrives as "?".
    void second_gateway_request()
    {
        gw.body = "Your message is queued";
        // The mobile number has blanks outside and inside: the outer ones are trimmed and the
        // inner one stays, giving "98450 12345".
        const QString url = sms_gateway2_request("trader", "p&ss w=1", "  98450 12345 ", "YRDBKS", kAwkward);
        QCOMPARE(sms_http_get(url), QString("Your message is queued"));
        QCOMPARE(gw.targets.size(), 1);
        const QByteArray target = gw.targets[0];
        QVERIFY2(target.startsWith("/sendsms/sendsms.php?username=trader&password="), target.constData());
        const auto items = query_items(target, true);
        QCOMPARE(keys_of(items), QStringList({"username", "password", "mobile", "sender", "type", "message"}));
        QCOMPARE(value_of(items, "password"), QString("p&ss w=1"));
        QCOMPARE(value_of(items, "mobile"), QString("98450 12345"));
        QCOMPARE(value_of(items, "sender"), QString("YRDBKS"));
        QCOMPARE(value_of(items, "type"), QString("TEXT"));
        QCOMPARE(value_of(items, "message"), QString("Tom's lot & 5 bags=ok #1 ??"));
    }

    void second_gateway_encoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("rate text") << "Rs.15000 Per QT" << "Rs%2E15000+Per+QT";
        // Marks that ordinary percent encoding leaves alone, such as "-", "_" and ".", are encoded
        // here as well.
        QTest::newRow("punctuation") << ".,&-_*+'" << "%2E%2C%26%2D%5F%2A%2B%27";
        QTest::newRow("line break") << "a\r\nb" << "a%0D%0Ab";
        QTest::newRow("kannada") << QString::fromUtf8("\u0C95") << "%3F";
        // The euro sign becomes the single byte 80, its place in the Windows code page; UTF-8
        // would give three bytes.
        QTest::newRow("code page") << QString::fromUtf8("\u00E9\u20AC") << "%E9%80";
    }
    void second_gateway_encoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(ozURLEncode(text), encoded);
    }

    // Only a reply whose eighth character is "0" counts as sent; an HTTP error, an empty
    // or short reply, a silent gateway and an unreachable one are all "not sent".
    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("label");
        QTest::newRow("accepted") << 200 << QByteArray("Status=0 Submitted") << false << true << "Status=0 Submitted";
        // Only the position counts, not the words: "Result:" is seven characters long, so the "0"
        // is the eighth.
        QTest::newRow("eighth is 0 only") << 200 << QByteArray("Result:0") << false << true << "Result:0";
        QTest::newRow("refused") << 200 << QByteArray("Status=1 Invalid sender") << false << false << "Status=1 Invalid sender";
        QTest::newRow("short") << 200 << QByteArray("Status") << false << false << "Status";
        QTest::newRow("empty") << 200 << QByteArray() << false << false << "";
        // The body alone would count as sent, so this row shows that the HTTP status decides first
        // and that the body of an error is not put in the label.
        QTest::newRow("http error") << 500 << QByteArray("Status=0") << false << false << "";
        QTest::newRow("timeout") << 200 << QByteArray() << true << false << "";
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(bool, sent);
        QFETCH(QString, label);
        gw.status = status;
        gw.body = body;
        gw.silent = silent;
        captured_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        QElapsedTimer clock;
        clock.start();
        // The last argument limits the wait to 400 ms. It matters for the silent gateway, and the
        // 5000 ms ceiling below leaves room for a slow machine.
        const bool result = send_sms("Lot 12 short", "9876543210", &lbl_sms, 400);
        // Put back before the first check, since a failing check returns at once and would leave
        // the handler installed.
        qInstallMessageHandler(previous);
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(result, sent);
        QCOMPARE(lbl_sms.text(), label);
        // Exactly one message is shown, whether the send worked or not.
        QCOMPARE(int(ui::seam().shown.size()), 1);
        const ui::ShownMessage& m = ui::seam().shown.back();
        if (sent) {
            QCOMPARE(m.text, QString("Message Sent Successfully"));
            QCOMPARE(m.title, QString("Success"));
            QCOMPARE(m.flags, int(ui::vbInformation));
        } else {
            QCOMPARE(m.text, QString("Mesaage Not Sent"));
            QCOMPARE(m.title, ui::app_title());
            QCOMPARE(m.flags, int(ui::vbOKOnly));
        }
        // The request holds the gateway password: nothing shown or logged may.
        QVERIFY(!m.text.contains(kPassword) && !lbl_sms.text().contains(kPassword));
        for (const QString& line : captured_log) QVERIFY2(!line.contains(kPassword), qPrintable(line));
    }

    void unreachable_gateway()
    {
        QTcpServer closed;
        // Port 0 lets the system pick a free port; closing the server again leaves a port number
        // where nothing listens, so the connection fails.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        write_settings(QString("http://127.0.0.1:%1").arg(port));
        QVERIFY(!send_sms("x", "9876543210", &lbl_sms, 2000));
        QCOMPARE(lbl_sms.text(), QString());
        QCOMPARE(ui::seam().shown.back().text, QString("Mesaage Not Sent"));
        // No address set at all: nothing is sent anywhere.
        write_settings("");
        QCOMPARE(sms_http_get(sms_gateway1_request("x", "1"), 2000), QString());
    }
};

// The test class holds a QLabel by value, and a widget needs the application object that this
// macro creates before the class.
QTEST_MAIN(TstSms)
#include "tst_sms.moc"
