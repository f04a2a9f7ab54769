// SPDX-License-Identifier: MIT
#include "base/failure.h"

#include <new>

namespace base {

// Rethrows the held exception to sort it by type; catching by reference lets the stored pointers
// lead into the object m_thrown holds, and a null one keeps the default texts.
FailureReport::FailureReport(std::exception_ptr thrown) noexcept : m_thrown(std::move(thrown)) {
    if (!m_thrown) {
        return;
    }
    try {
        std::rethrow_exception(m_thrown);
    } catch (const Failure& failure) {
        m_text = failure.what();
        m_reason = failure.Reason().c_str();
        m_file = failure.File().c_str();
    } catch (const std::bad_alloc&) {
        m_text = kOutOfMemory;
    } catch (...) {
        m_text = kUnexpectedFailure;
    }
}

} // namespace base
