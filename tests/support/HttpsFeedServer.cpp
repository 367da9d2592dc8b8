/*
 * Drives the openssl command line and a Python script to put up an HTTPS server that lives as long
 * as its object. start() must succeed before the other calls are of use: it creates the www folder
 * that serve() writes into, builds the certificate chain there in the temporary folder, fills the
 * TLS settings and learns the port that https() puts in its URLs. Each step needs the files of the
 * one before, so the first failure ends start() with false.
 */
#include "HttpsFeedServer.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>

namespace brelo::test {

namespace {

// Runs one command to its end in dir, which lets the openssl calls name their files relatively. A
// program that can't start, runs over 30 seconds or exits non-zero counts as failed; the merged
// channels put its error output into the message.
bool run(const QString& program, const QStringList& args, const QString& dir, QString* error) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = program + " " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

} // namespace

HttpsFeedServer::HttpsFeedServer() = default;

HttpsFeedServer::~HttpsFeedServer() {
    // Null when start() ended before launching the server. Waiting after the kill ends the process
    // before the members, and with them the temporary folder, are destroyed.
    if (m_server) {
        m_server->kill();
        m_server->waitForFinished();
    }
}

bool HttpsFeedServer::start(QString* error) {
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString d = m_dir.path();
    QDir().mkpath(d + "/www");
    QFile ext(d + "/server.ext");
    if (!ext.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write server.ext");
        return false;
    }
    // Clients connect by IP address, so the address must stand in subjectAltName for the host name
    // check to pass.
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
              "extendedKeyUsage=serverAuth\n");
    ext.close();
    const QString ec = "ec:" + d + "/ec.pem";
    const QString openssl = QStringLiteral("openssl");
    // The chain of || stops at the first failure, so error keeps that command's message.
    if (!run(openssl, {"ecparam", "-name", "prime256v1", "-out", "ec.pem"}, d, error) ||
        !run(openssl,
             {"req", "-x509", "-newkey", ec, "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
              "-days", "2", "-subj", "/CN=Brelo Test CA", "-addext",
              "basicConstraints=critical,CA:TRUE", "-addext",
              "keyUsage=critical,keyCertSign,cRLSign"},
             d, error) ||
        !run(openssl,
             {"req", "-newkey", ec, "-nodes", "-keyout", "server.key", "-out", "server.csr",
              "-subj", "/CN=127.0.0.1"},
             d, error) ||
        !run(openssl,
             {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
              "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"},
             d, error))
        return false;

    const QList<QSslCertificate> ca = QSslCertificate::fromPath(d + "/ca.pem");
    if (ca.size() != 1) {
        *error = QStringLiteral("no test CA");
        return false;
    }
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setCaCertificates(ca); // the test CA and nothing else

    m_server = std::make_unique<QProcess>();
    m_server->start(QStringLiteral(BRELO_PYTHON3),
                    {BRELO_SOURCE_DIR "/tests/support/https_server.py", "--cert",
                     d + "/server.pem", "--key", d + "/server.key", "--root", d + "/www"});
    if (!m_server->waitForStarted(10000)) {
        *error = QStringLiteral("the server did not start");
        return false;
    }
    QByteArray line;
    // readLine() may return part of a line, so pieces are joined until the newline; a 10-second
    // silence or the server's exit also ends the loop.
    while (!line.endsWith('\n') && m_server->waitForReadyRead(10000))
        line += m_server->readLine();
    if (!line.startsWith("PORT ")) {
        *error = QString::fromLocal8Bit(line + m_server->readAllStandardError());
        return false;
    }
    // "PORT 43817\n" gives 43817; text that is no number gives 0, and start() returns false.
    m_port = line.mid(5).trimmed().toInt();
    return m_port > 0;
}

QUrl HttpsFeedServer::https(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(m_port).arg(path));
}

QString HttpsFeedServer::serve(const QString& name, const QByteArray& content) const {
    QFile f(m_dir.filePath("www/" + name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return name;
}

} // namespace brelo::test
