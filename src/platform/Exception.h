#pragma once

#include <exception>
#include <string>

// The root of every failure the program raises: an exception that carries its message text.
// Handlers tell failures apart by class; the classes of each kind live beside the code that raises them.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    ~Exception() override;

    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};
