#pragma once

#include <optional>
#include <string>

namespace soma {

enum class ApiErrorKind { None, Network, HttpStatus, InvalidResponse };

struct ApiFailure {
    std::string error;
    int statusCode = 0;
    ApiErrorKind kind = ApiErrorKind::Network;
};

// What came of a request to the backend. A failure is a value, not an exception.
template <class T>
struct ApiResult : ApiFailure {
    ApiResult(ApiFailure failure) : ApiFailure(std::move(failure)) {}
    ApiResult(std::optional<T> value, int statusCode)
        : ApiFailure{{}, statusCode, ApiErrorKind::None}, value(std::move(value)) {}

    bool IsSuccess() const { return kind == ApiErrorKind::None; }

    // Even a success may have none.
    std::optional<T> value;
};

} // namespace soma
