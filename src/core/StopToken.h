// What tells a long reading or write-back to give up: the Esc key in the window, the window
// closing while its file is read, nothing in a batch run. The work asks it at its own points (the
// write-back before every hundredth element and before each curve); a token answers from the
// moment it is asked, so a key pressed and released between two questions is never seen.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

class TStopToken {
 public:
  using TProbe = std::function<bool()>;
  using TClock = std::function<std::chrono::steady_clock::time_point()>;

  // Never stops.
  TStopToken() = default;
  // Asks `probe` every time it is asked.
  explicit TStopToken(TProbe probe);
  // Asks `probe` at most once per `interval` of `clock` and answers from its last reading in
  // between.
  static TStopToken Sampled(TProbe probe, std::chrono::milliseconds interval,
                            TClock clock = std::chrono::steady_clock::now);
  // The Esc key (EscapeDown), asked at most every 25 ms: under Wine every key-state query is a
  // round trip to the Wine server, and a key held for that long is still seen.
  static TStopToken EscapeKey();

  // Whether the work should stop now. Once it has said yes it stays so: a stopped run is not
  // taken up again. Copies share their answers; safe to ask from several threads.
  bool StopNow() const;
  // Whether it has said yes.
  bool Stopped() const;

 private:
  struct TState;
  std::shared_ptr<TState> state_;
};
