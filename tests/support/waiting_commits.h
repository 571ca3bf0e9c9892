#pragma once
#include "engine/app/mdl_connection_pool.h"
#include "engine/app/mdl_connection.h"
#include "engine/platform/db.h"
#include "support/fixture.h"
#include "support/stalling_proxy.h"
#include <QString>
#include <memory>

// A server whose every COMMIT waits for a synchronous standby that never answers
// (synchronous_standby_names naming a standby that is not there), but the COMMIT of a
// transaction that asked to commit locally (SET LOCAL synchronous_commit TO local): the
// COMMIT is carried out on the server and its answer never comes. Played by a proxy in
// front of the fixture's server that keeps back every answer of a connection once it has
// sent such a COMMIT; the program reaches the server through it with DATABASE/TIMEOUT set
// to `bound`. Undone when it goes.
class WaitingCommits {
public:
    WaitingCommits(DbFixture& fx, int bound) : fx_(fx), proxy_(std::make_unique<StallingProxy>(fx.server_socket()))
    {
        if (proxy_->port() <= 0) return;
        fx_.write_ini(QString("[DATABASE]\r\nPATH=postgresql://127.0.0.1:%1\r\nTIMEOUT=%2\r\n").arg(proxy_->port()).arg(bound));
        reset_connections();
        db::set_statement_hook([this](const QString& sql) {
            if (sql.startsWith("BEGIN")) local_ = false;
            else if (sql.contains("synchronous_commit", Qt::CaseInsensitive) && sql.contains("local", Qt::CaseInsensitive))
                local_ = true;
            else if (sql == "COMMIT" && !local_) proxy_->drop_answers();
        });
    }
    ~WaitingCommits()
    {
        db::set_statement_hook({});
        proxy_.reset();
        fx_.write_ini(QString());
        reset_connections();
    }
    WaitingCommits(const WaitingCommits&) = delete;
    WaitingCommits& operator=(const WaitingCommits&) = delete;

    bool ready() const { return proxy_->port() > 0; }

private:
    DbFixture& fx_;
    std::unique_ptr<StallingProxy> proxy_;
    bool local_ = false;
};
