#include "CQelProtocol.h"

#include "DateTime.h"

CQelProtocol::CQelProtocol() : created_(Now()) {}
