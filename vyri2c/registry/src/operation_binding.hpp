// Registry entries that pass their bound arguments straight to a chip operation of VYR58641B.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vyri2c/chips/vyr58641b.hpp"
#include "vyri2c/core/errors.hpp"
#include "vyri2c/registry/operations.hpp"

namespace vyri2c::binding {

template <typename C, typename... P, std::size_t... I>
Value call_member(Value (C::*member)(P...) const, const List& a, std::index_sequence<I...>) {
    return (VYR58641B::get().*member)(a[I]...);
}

template <typename... P, std::size_t... I>
Value call_static(Value (*fn)(P...), const List& a, std::index_sequence<I...>) {
    return fn(a[I]...);
}

// One name per argument of the function, also in release builds: a short list would let the
// call read past the bound arguments.
inline void require_arity(const std::string& name, const std::vector<Param>& params, std::size_t arity) {
    if (params.size() != arity)
        throw AssertionError(name + " names " + std::to_string(params.size()) + " parameters for " +
                             std::to_string(arity) + " arguments");
}

// A class operation, invoked on VYR58641B so that its tables and overrides apply.
template <typename C, typename... P>
Operation op_with(std::string name, std::vector<Param> params, Value (C::*member)(P...) const) {
    require_arity(name, params, sizeof...(P));
    return {std::move(name), std::move(params), [member](const List& a) {
                return call_member(member, a, std::index_sequence_for<P...>{});
            }};
}

template <typename... P>
Operation op_with(std::string name, std::vector<Param> params, Value (*fn)(P...)) {
    require_arity(name, params, sizeof...(P));
    return {std::move(name), std::move(params),
            [fn](const List& a) { return call_static(fn, a, std::index_sequence_for<P...>{}); }};
}

// An operation whose parameters have no defaults.
template <typename Fn>
Operation op(std::string name, std::initializer_list<const char*> names, Fn fn) {
    std::vector<Param> params;
    for (const char* n : names) params.push_back(Param{n, std::nullopt});
    return op_with(std::move(name), std::move(params), fn);
}

}  // namespace vyri2c::binding
