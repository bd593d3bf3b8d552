#pragma once

// A transport for tests of code that takes an HttpClient: answers from a queue, records every URL.

#include "platform/http/HttpClient.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class RecordingHttpClient : public HttpClient {
public:
    // Each request takes the next answer; a queued failure is thrown instead of answering.
    struct Answer {
        std::string Body;
        std::function<void()> Fail; // when set, called (and expected to throw) instead of answering
    };

    std::vector<std::string> Urls;
    std::deque<Answer> Answers;

    void QueueBody(std::string body) { Answers.push_back({std::move(body), nullptr}); }
    void QueueConnectionFailure(std::string message = "Connection refused") {
        Answers.push_back({{}, [message] { throw EHttpConnectionError(message); }});
    }
    void QueueStatus(std::string statusLine, int code) {
        Answers.push_back({{}, [statusLine, code] { throw EHttpProtocolError(statusLine, code); }});
    }

    std::string Get(const std::string& Url) override {
        Urls.push_back(Url);
        if (Answers.empty()) {
            throw EHttpConnectionError("RecordingHttpClient: no answer queued for " + Url);
        }
        Answer answer = std::move(Answers.front());
        Answers.pop_front();
        if (answer.Fail) {
            answer.Fail();
        }
        return answer.Body;
    }

    void Get(const std::string& Url, ByteSink& Sink) override {
        const std::string body = Get(Url);
        Sink.Write(body.data(), body.size());
    }

    void SetTimeouts(const HttpTimeouts&) override {} // answers at once
};
