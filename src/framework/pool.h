#pragma once

#include <QThreadPool>

#include <future>
#include <memory>

namespace fw {

// Runs `work` on Qt's global thread pool and hands back its result to come.
template <class Work>
auto onPool(Work work) -> std::shared_future<decltype(work())>
{
    auto result = std::make_shared<std::promise<decltype(work())>>();
    auto future = result->get_future().share();
    QThreadPool::globalInstance()->start([result, work] { result->set_value(work()); });
    return future;
}

} // namespace fw
