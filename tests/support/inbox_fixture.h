#pragma once
// An application state whose inbox talks to the fake inbox service over loopback HTTP, kept in
// real storage (an INI file and the real keyring under a service name of its own).

#include "app_state.h"
#include "fake_inbox_service.h"
#include "storage/app_storage.h"
#include "net/http_client.h"
#include "storage_support.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <memory>

// A machine identifier that is always the same, or none.
inline QCoro::Task<OptString> fixedMachineId(OptString id)
{
    co_return id;
}

struct InboxFixture {
    QTemporaryDir dir;
    FakeProvider provider;
    FakeInboxService service{provider};

    InboxFixture() { provider.listen(); }
    ~InboxFixture() { clearTestStorage(dir); }

    // The storage of this fixture, opened afresh over the same files and keyring entries.
    std::unique_ptr<AppStorage> openStorage() const { return openTestStorage(dir); }

    // The state as the program makes it, with the fake service's address and a fixed machine.
    std::unique_ptr<AppState> makeState(SourceFactory sources = &PlaylistSource::from,
                                        OptString machineId = QStringLiteral("0123456789abcdef0123456789abcdef"),
                                        HttpLimitTable limits = testLimits()) const
    {
        InboxSetup setup;
        setup.serviceAddress = service.serviceAddress().toString();
        setup.http = std::make_shared<HttpClient>(limits);
        setup.machineId = [machineId] { return fixedMachineId(machineId); };
        return std::make_unique<AppState>(openStorage(), std::move(sources), std::move(setup));
    }
};
