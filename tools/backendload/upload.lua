-- wrk: hosted result uploads, each (contest, player) pair once.
-- LUDO_UPLOADS names a file of lines "<bearer token>\t<contest id>\t<result>";
-- thread k of n sends lines k, k+n, k+2n ... and stops sending new pairs when
-- its share runs out (it then repeats its last pair, which must be answered alike).
local threads = {}
local count = 0

function setup(thread)
  thread:set("id", count)
  count = count + 1
  table.insert(threads, thread)
end

function init(args)
  local stride = tonumber(os.getenv("LUDO_THREADS"))
  lines = {}
  local n = 0
  for line in io.lines(os.getenv("LUDO_UPLOADS")) do
    if n % stride == id then
      table.insert(lines, line)
    end
    n = n + 1
  end
  clientKey = os.getenv("LUDO_CLIENT_KEY")
  next = 1
  sent = 0
  repeats = 0
  accepted = 0
  refused = 0
end

local function escape(text)
  return (text:gsub("[^%w%-%._~]", function(c) return string.format("%%%02X", string.byte(c)) end))
end

function request()
  local line = lines[next]
  if next < #lines then
    next = next + 1
    sent = sent + 1
  else
    repeats = repeats + 1
  end
  local token, contest, result = line:match("^([^\t]+)\t([^\t]+)\t([^\t]+)$")
  local body = "userToken=" .. escape(token) .. "&contestId=" .. contest .. "&result=" .. result .. "&reason=3"
  return wrk.format("POST", "/api/auth/uploadZVResult", {
    ["secureKey"] = clientKey,
    ["authorization"] = token,
    ["Content-Type"] = "application/x-www-form-urlencoded",
  }, body)
end

function response(status, headers, body)
  if status == 200 and body:find('"status":true', 1, true) then
    accepted = accepted + 1
  else
    refused = refused + 1
  end
end

function done(summary, latency, requests)
  local s, r, a, f = 0, 0, 0, 0
  for _, t in ipairs(threads) do
    s = s + t:get("sent")
    r = r + t:get("repeats")
    a = a + t:get("accepted")
    f = f + t:get("refused")
  end
  io.write(string.format("upload: %d distinct uploads sent, %d repeats, %d accepted, %d refused\n", s, r, a, f))
end
