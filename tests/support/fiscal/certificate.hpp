#pragma once

#include "ground/core/context.hpp"

/// Gives the company a working certificate, and returns the path of its ".pem" file. A process makes it only once.
QString giveCertificate(Context& context);
