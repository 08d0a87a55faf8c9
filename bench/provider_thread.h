#pragma once
// The loopback fake provider run on a thread of its own, as a provider on another machine
// would be: writing big answers must not count as the program's work on the UI thread.

#include "fake_provider.h"

#include <QMetaObject>
#include <QThread>

#include <functional>
#include <memory>

class ProviderThread {
public:
    // `setUp` runs on the provider's thread once it listens.
    explicit ProviderThread(const std::function<void(FakeProvider &)> &setUp)
    {
        _thread.start();
        _context.moveToThread(&_thread);
        QMetaObject::invokeMethod(&_context, [&] {
            _provider = std::make_unique<FakeProvider>();
            if (_provider->listen())
                setUp(*_provider);
            else
                _provider.reset();
        }, Qt::BlockingQueuedConnection);
    }
    ~ProviderThread()
    {
        QMetaObject::invokeMethod(&_context, [this] { _provider.reset(); }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }

    // Null when it could not listen. Read-only from other threads once set up.
    const FakeProvider *provider() const { return _provider.get(); }

private:
    QThread _thread;
    QObject _context;
    std::unique_ptr<FakeProvider> _provider;
};
