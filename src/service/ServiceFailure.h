#pragma once

// Why a web-service call produced no answer. Every one of these is a failure
// for the caller, never an answer text: a fault text holds no "KO" and would
// otherwise pass for an accepted request.
enum class ServiceFailure {
    None,
    NoHost, // no usable web-service host configured; nothing was sent
    BadRequest, // a parameter could not be written (e.g. an invalid date)
    Certificates, // the extra trusted authorities could not be read
    Tls, // certificate or host name not verified
    Transport, // connection refused, closed without answer, ...
    Timeout,
    Redirect, // 3xx: redirects are never followed
    HttpStatus, // any other status but 2xx
    SoapFault,
    MissingResult, // no result element, or one marked nil
    BadXml, // not well-formed, nested too deep, elements inside a value, two results
    AnswerTooLarge, // the answer passed its limit while it arrived: it was aborted there
    OutOfMemory, // no memory left to read the answer
    ResultRefused, // the receiver of a streamed result refused its text
};
