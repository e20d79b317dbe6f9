-- wrk: the game's profile fetch, one signed-in player, over and over.
-- Needs LUDO_CLIENT_KEY and LUDO_TOKEN ("Bearer ...") in the environment.
wrk.method = "GET"
wrk.path = "/api/profile/fetch"
wrk.headers["secureKey"] = os.getenv("LUDO_CLIENT_KEY")
wrk.headers["authorization"] = os.getenv("LUDO_TOKEN")

local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  ok = 0
  bad = 0
end

function response(status, headers, body)
  if status == 200 and body:find('"response_code":200', 1, true) then
    ok = ok + 1
  else
    bad = bad + 1
  end
end

function done(summary, latency, requests)
  local good, failed = 0, 0
  for _, t in ipairs(threads) do
    good = good + t:get("ok")
    failed = failed + t:get("bad")
  end
  io.write(string.format("profile: %d answered 200, %d other\n", good, failed))
end
