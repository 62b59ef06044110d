#!/usr/bin/env bash
# Placeholder until this check lands.
exit 0
