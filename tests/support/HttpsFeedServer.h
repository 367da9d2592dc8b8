// A local HTTPS file server for tests of the update service: a test CA made for the run, a
// server certificate for 127.0.0.1 signed by it, and tests/support/https_server.py serving the
// files of a temporary folder. Requests trust the test CA only through tls().
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace brelo::test {

class HttpsFeedServer {
public:
    HttpsFeedServer();
    ~HttpsFeedServer();

    // Makes the certificates and starts the server; on failure false with the reason.
    bool start(QString* error);

    int port() const { return m_port; }
    // https://127.0.0.1:<port>/<path>
    QUrl https(const QString& path) const;
    // Puts a file in the served folder; returns its name.
    QString serve(const QString& name, const QByteArray& content) const;
    // The test's own folder (the served files are under "www").
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // TLS settings that trust the test CA and nothing else.
    const QSslConfiguration& tls() const { return m_tls; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    QSslConfiguration m_tls;
    int m_port = 0;
};

} // namespace brelo::test
